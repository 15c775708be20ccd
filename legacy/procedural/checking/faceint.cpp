// Mass properties of a face: every loop integrated on its support by the
// boundary method (bands under the arc pieces of its edges and the whole
// patches below them), the loops combined with the largest one as the outer.
#include <cmath>
#include <cstring>
#include <vector>

#include "checking_internal.h"
#include "kov/fail.h"
#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovlxsystem_stubs.h"
#include "kovmaths_curves.h"
#include "kovtopology.h"

namespace kov::chk {

// Computes area, centre and moments of a face by turning each surface integral into a walk along
// the edges of its loops. face_loops gets the edge list and the loop sizes, lipar a reference
// point, and ansfa2 integrates loop by loop through integrate_loop, loop_signs and integrate_edge.
// face_record and airfac then take the largest loop as the outline and the others as holes. Edges
// come in through read_edge, which checks the records before their counts drive a loop. File-level
// state links calls: the edge list of the current EdgeReads, the last integration direction, and
// the edge list of the turn counter behind limfo1 and limfo2.
const double* data_at(int32_t address) { return kov::shw::record(address); }

namespace {
// The edges read while an EdgeReads is held, each once.
std::vector<EdgeData>* g_edges_read = nullptr;
}  // namespace

// Scopes nest: the new one starts with an empty list and the destructor puts the previous one
// back, so they must end in reverse order of creation. The global points into this object, which
// must stay in place while it is active.
EdgeReads::EdgeReads() : outer_(g_edges_read) { g_edges_read = &read_; }
EdgeReads::~EdgeReads() { g_edges_read = outer_; }

bool read_edge(int32_t edge, EdgeData* e) {
  if (g_edges_read != nullptr) {
    // A hit repeats the ends, parameters and record pointers of the first read, so edits made to
    // the edge while the scope is held do not show in them.
    for (const EdgeData& known : *g_edges_read)
      if (known.edge == edge) {
        *e = known;
        return true;
      }
    // A failed read is not kept, so the next request for the same edge tries again.
    if (!read_edge_now(edge, e)) return false;
    g_edges_read->push_back(*e);
    return true;
  }
  return read_edge_now(edge, e);
}

// Fills e step by step and may stop halfway, so its contents count only when the answer is true.
// The curve, range and surface members point into the records and are not copies.
bool read_edge_now(int32_t edge, EdgeData* e) {
  int32_t words = 0, at_curve = 0, at_range = 0, third = 0, at_support = 0, support_kind = 0;
  // adrare signals success with 1, while recfon and adres1 signal it with 0.
  if (adrare(&edge, &words, &at_curve, &at_range, &third, &at_support, &support_kind) != 1) return false;
  int32_t support = 0, kind = 0, address = 0, length = 0;
  if (recfon(&edge, &support, &kind) != 0) return false;
  const int32_t two = 2;
  if (adres1(&support, &two, &address, &length) != 0) return false;
  e->edge = edge;
  e->curve = data_at(at_curve);
  e->range = data_at(at_range);
  e->support = support;
  e->kind = kind;
  e->surface = data_at(address);
  e->surface_length = length;
  // The integration walks the curve's arcs, the patches they name and the
  // support's patches by the counts the records hold: records that do not
  // hold together within their lengths are not read.
  namespace cv = kov::curves;
  // Kind 5 is checked as a patchwork whose row and column counts then go into the check of the
  // curve; any other kind needs nine words and passes 0 for both.
  if (kind == 5 ? !cv::patchwork_holds(e->surface, length) : length < 9) return false;
  const int rows = kind == 5 ? cv::field(e->surface, 1, 1) : 0, columns = kind == 5 ? cv::field(e->surface, 1, 2) : 0;
  if (cv::surface_curve_words(e->curve, words, true, rows, columns) == 0 ||
      !cv::range_holds(e->range, cv::field(e->curve, 1, 1)))
    return false;
  const int32_t mode = 249;
  return mnpext(&mode, e->curve, e->range, &e->kind, e->surface, &e->first, &e->last, &e->t0, &e->t1, e->p0,
                e->p1) == 0;
}

// Starts from the sons of the face and replaces each one for which the topology library names an
// element. Any failure, or an edge count that differs from n, returns the plain sons, so the list
// keeps its length and order and still fits the loop counts.
std::vector<int32_t> face_parts(int32_t face) {
  int32_t n = 0;
  lectp0(&face, &n);
  std::vector<int32_t> parts(static_cast<std::size_t>(n > 0 ? n : 0));
  if (n > 0) lectp1(&face, &n, parts.data());
  // The topology library answers each use of an edge by the face with the
  // curve it runs along in the parameters of the face's support, where it
  // keeps one; the face's sons stand for themselves otherwise.
  int32_t loops = 0, edges = 0, word = 0, st = 0;
  const int32_t zero = 0;
  if (n < 1 || ytfbca(&face, &zero, &loops, &edges, &word, &st) != 0 || edges != n || loops < 1) return parts;
  // The first `loops` entries belong to the loops and the edge entries follow. With 2 loops and 8
  // edges the table has 22 words and edge k is read at index 2 + k.
  std::vector<int32_t> table(2 * static_cast<std::size_t>(loops + edges) + 2, 0);
  const int32_t capacity = static_cast<int32_t>(table.size());
  if (tofaed(&face, &capacity, &loops, &edges, table.data(), &st) != 0 || edges != n) return parts;
  for (int32_t k = 0; k < n; ++k) {
    int32_t element = 0;
    if (giucnz(&table[static_cast<std::size_t>(loops + k)], &element, &st) == 0 && element != 0)
      parts[static_cast<std::size_t>(k)] = element;
  }
  return parts;
}

}  // namespace kov::chk

namespace {

using kov::chk::EdgeData;

// One code for each value of a loop row. The order is fixed by face_record: value 0 is the area,
// values 1 to 3 divided by it give the centre, and values 4 to 9 go to modies.
const int32_t kFaceCodes[10] = {1, 6, 6, 6, 7, 7, 7, 8, 8, 8};
constexpr int32_t kRowValues = 10;

// Squared distance, so compare it with squared tolerances only.
double dist2(const double* a, const double* b) {
  double s = 0.0;
  for (int c = 0; c < 3; ++c) s += (a[c] - b[c]) * (a[c] - b[c]);
  return s;
}

// Direction of the integration of a loop on a surface that is not a plane,
// kept from one loop to the next.
int32_t g_direction = 1;

}  // namespace

namespace kov::chk {

// Evaluates patch (i, j) at its local parameters and compares the squared lengths of the two first
// derivatives. Lengths 4 for u and 1 for v answer 1; equal lengths answer 2.
int32_t shorter_derivative(const double* surface, int32_t i, int32_t j, double u, double v) {
  int32_t at = 0;
  adrcar(surface, &i, &j, &at);
  const int32_t ld = 1, one = 1, zero = 0;
  double p[3], pu[3], pv[3], unused[3];
  colt(surface + at - 1, &u, &v, &ld, &one, &zero, &one, &one, &zero, &zero, &zero, &zero, p, pu, pv, unused, unused,
       unused, unused);
  const double lu = pu[0] * pu[0] + pu[1] * pu[1] + pu[2] * pu[2];
  const double lv = pv[0] * pv[0] + pv[1] * pv[1] + pv[2] * pv[2];
  return lv < lu ? 1 : 2;
}

int32_t loop_direction(const double* surface, int32_t type, const int32_t* ranges, const double* bounds) {
  if (type == 0 || type == 13 || type == 23) {
    const int32_t rows = ranges[1] - ranges[0], columns = ranges[3] - ranges[2];
    // The loop stays in one patch, so the middle of its bounds is made local to it: bounds 2.2 to
    // 2.8 in row 3 give 2.5 - 2 = 0.5.
    if (rows == 0 && columns == 0)
      return shorter_derivative(surface, ranges[0], ranges[2], (bounds[0] + bounds[1]) * 0.5 - (ranges[0] - 1),
                                (bounds[2] + bounds[3]) * 0.5 - (ranges[2] - 1));
    if (rows == columns) return bounds[1] - bounds[0] < bounds[3] - bounds[2] ? 1 : 2;
    // Direction 2 adds whole patches row by row and direction 1 column by column, so the shorter
    // span needs fewer of them. Rows 2 to 3 against columns 1 to 6 compare 1 with 5 and give 2.
    return rows < columns ? 2 : 1;
  }
  if (type < 16) return 2;
  if (type <= 25) return 1;
  // Types 26 to 29 reuse what the last integrated loop left, or 1 before the first, so the result
  // depends on the order in which loops are integrated.
  if (type <= 29) return g_direction;
  return 1;
}

}  // namespace kov::chk

namespace {

// The sign of the next edge from the ends of the current one (a, b, with
// its sign) and of the next (c, d); false when they do not meet.
bool next_sign(int32_t current, const double* a, const double* b, const double* c, const double* d, double t1sq,
               int32_t* next) {
  // The end where the walk leaves the current edge: b when it runs forward, a when reversed.
  const double* end = current > 0 ? b : a;
  const double x = dist2(end, c), y = dist2(end, d);
  const bool near_c = x <= t1sq, near_d = y <= t1sq;
  // Both ends of a short or closed edge can lie within tolerance; the nearer one wins and a tie
  // gives -1.
  if (near_c && near_d) *next = x < y ? 1 : -1;
  else if (near_c) *next = 1;
  else if (near_d) *next = -1;
  else return false;
  return true;
}

}  // namespace

namespace kov::chk {

// Adds up, for each arc piece, the band between the arc and the lower side of its own patch, then
// the whole patches from there down to base. The result is for the edge in its stored sense;
// integrate_loop applies the sign. n may not exceed 30, the size of the local arrays.
void integrate_edge(const double* surface, const double* curve, const EdgeData& e, int32_t direction, int32_t base,
                    double lower, const int32_t* codes, int32_t n, double* sums) {
  const double zero = 0.0, one = 1.0;
  for (int32_t k = 0; k < n; ++k) sums[k] = 0.0;
  for (int32_t j = e.first; j <= e.last; ++j) {
    int32_t at = 0;
    adrarc(curve, &j, &at);
    const double* arc = curve + at - 1;
    const int32_t row = kov::load<int16_t>(arc, 8), column = kov::load<int16_t>(arc, 10);
    // Only the first and last pieces are trimmed. With pieces 2 to 4, t0 = 0.3 and t1 = 0.6, the
    // intervals are 0.3 to 1, 0 to 1 and 0 to 0.6; a single piece gets both limits.
    const double ta = j == e.first ? e.t0 : 0.0, tb = j == e.last ? e.t1 : 1.0;
    const int32_t upto = direction == 2 ? row : column;
    const double from = upto == base ? lower : 0.0;
    double band[30], whole[30], p0 = 0.0, p1 = 0.0;
    // Besides the band, falais sets p0 and p1, which limit the whole patches below in the other
    // parameter, so it must run before the valais calls.
    falais(surface, arc, &ta, &tb, &from, &zero, &direction, band, codes, &n, &p0, &p1);
    // An arc in row 4 with base 2 and direction 2 adds patches 2 and 3; an arc in the base patch
    // adds none.
    for (int32_t idx = base; idx < upto; ++idx) {
      const double low = idx == base ? lower : 0.0;
      if (direction == 2) valais(surface, &idx, &column, &low, &one, &p0, &p1, &zero, whole, codes, &n);
      else valais(surface, &row, &idx, &p0, &p1, &low, &one, &zero, whole, codes, &n);
      for (int32_t k = 0; k < n; ++k) band[k] += whole[k];
    }
    for (int32_t k = 0; k < n; ++k) sums[k] += band[k];
  }
}

// Gives each edge +1 when the loop runs it from p0 to p1 and -1 when reversed. The first pair of
// edges fixes the start and each later sign follows from the one before. Unreadable edges set
// status 142 and ends that do not meet set 37.
bool loop_signs(const int32_t* edges, int32_t count, std::vector<EdgeData>* data, std::vector<int32_t>* signs,
                int32_t* status) {
  data->assign(static_cast<std::size_t>(count > 0 ? count : 0), EdgeData());
  signs->assign(data->size(), 1);
  for (int32_t k = 0; k < count; ++k)
    if (!read_edge(edges[k], &(*data)[static_cast<std::size_t>(k)])) return fail_quietly(status, 142) == 0;
  const double t1sq = kov_comd_tolerance(1) * kov_comd_tolerance(1);
  const double t3 = kov_comd_tolerance(3);
  int32_t sign = 1;
  // A loop of one edge skips this and keeps sign 1, without a test that its ends meet.
  for (int32_t k = 0; k < count && count > 1; ++k) {
    const EdgeData& cur = (*data)[static_cast<std::size_t>(k)];
    // The modulo pairs the last edge with the first, so a loop left open there is refused too.
    const EdgeData& next = (*data)[static_cast<std::size_t>((k + 1) % count)];
    int32_t next_s = 1;
    if (k == 0) {
      const double d[4] = {dist2(cur.p0, next.p0), dist2(cur.p0, next.p1), dist2(cur.p1, next.p0),
                           dist2(cur.p1, next.p1)};
      // Indexed like d: if the end of edge 1 is nearest to the start of edge 2, pick is 2 and both
      // signs are +1.
      static const int32_t pick_signs[4][2] = {{-1, 1}, {-1, -1}, {1, 1}, {1, -1}};
      double best = 12.0 * t3 * t3;
      int pick = -1;
      for (int q = 0; q < 4; ++q)
        if (d[q] < best) best = d[q], pick = q;
      if (pick < 0 || best > t1sq) return fail_quietly(status, 37) == 0;
      sign = pick_signs[pick][0];
      next_s = pick_signs[pick][1];
      // Two edges meet at both ends, so either sense closes the loop. The sense is fixed by
      // running edge 1 forward, and both signs turn together: -1, 1 becomes 1, -1.
      if (count == 2 && sign == -1) sign = 1, next_s = -next_s;
      (*signs)[0] = sign;
    } else if (!next_sign(sign, cur.p0, cur.p1, next.p0, next.p1, t1sq, &next_s)) {
      return fail_quietly(status, 37) == 0;
    }
    // The sign found for edge 1 again at the end of the loop only closes it.
    if (k + 1 < count) (*signs)[static_cast<std::size_t>(k + 1)] = next_s;
    sign = next_s;
  }
  return true;
}

// Integrates one closed loop of edges with the integrand codes about the
// reference point (z0 = 0): the loop row of n values. The support is
// translated by minus the reference point.
bool integrate_loop(const int32_t* edges, int32_t count, const double* ref, const int32_t* codes, int32_t n,
                    double* row, int32_t* status) {
  for (int32_t k = 0; k < n; ++k) row[k] = 0.0;
  if (count < 1) return fail_quietly(status, 142) == 0;
  EdgeData cur;
  // The first edge supplies the support, its kind and its length for the whole loop; the other
  // edges are not compared with it.
  if (!read_edge(edges[0], &cur)) return fail_quietly(status, 142) == 0;
  const bool plane = cur.kind == 4;
  std::vector<double> surface;
  int32_t direction = 1, base = 1;
  double du = 0.0, dv = 0.0;
  if (plane) {
    double frame[9];
    // du and dv belong to the frame made here. The same pair must shift each parameter curve in
    // curve_of, or curves and plane no longer match.
    wtrpla(cur.surface, ref, frame, &du, &dv);
    // The plane is written out as a surface of 21 words, so the same band and patch integration
    // serves both kinds of support.
    surface.assign(21, 0.0);
    palpor(frame, surface.data());
    // A plane is integrated in direction 1, which the next loop may take up.
    g_direction = direction;
  } else {
    int32_t ranges[4];
    double bounds[4];
    const int32_t mode = 3;
    if (lisar(edges, &count, &mode, &ranges[0], &ranges[1], &ranges[2], &ranges[3], bounds, status) != 0) return false;
    int32_t type = 0;
    asurde(cur.surface, &type);
    direction = loop_direction(cur.surface, type, ranges, bounds);
    g_direction = direction;
    // The support was found to hold together when its edge was read.
    surface.assign(cur.surface, cur.surface + cur.surface_length);
    // The strip starts at the lowest patch the loop touches. What lies below it would cancel
    // around a closed loop, so leaving it out saves work without changing the sum.
    base = direction == 2 ? ranges[0] : ranges[2];
  }
  sutrig(surface.data(), ref);
  // Parameter curves of a plane support in the moved frame.
  std::vector<double> curve;
  // For a plane the answer points into one buffer that the next call overwrites, so each curve
  // must be used before the next is fetched. The copy keeps the shift out of the stored curve.
  auto curve_of = [&](const EdgeData& e) -> const double* {
    if (!plane) return e.curve;
    int32_t address = 0, length = 0;
    const int32_t two = 2;
    if (adres1(&e.edge, &two, &address, &length) != 0) return nullptr;
    curve.assign(e.curve, e.curve + length);
    wtrare(curve.data(), &du, &dv);
    return curve.data();
  };
  std::vector<EdgeData> data;
  std::vector<int32_t> signs;
  if (!loop_signs(edges, count, &data, &signs, status)) return false;
  double sums[30];
  for (int32_t k = 0; k < count; ++k) {
    const double* c = curve_of(data[static_cast<std::size_t>(k)]);
    if (c == nullptr) return fail_quietly(status, 142) == 0;
    integrate_edge(surface.data(), c, data[static_cast<std::size_t>(k)], direction, base, 0.0, codes, n, sums);
    // A reversed edge takes away what it would add in its stored sense. The sign of the total
    // therefore depends on the sense of the loop, and callers have to settle it.
    for (int32_t v = 0; v < n; ++v) row[v] += signs[static_cast<std::size_t>(k)] * sums[v];
  }
  return true;
}

}  // namespace kov::chk

KOV_API int32_t sutrig(double* surface, const double* point) {
  // The move by minus the point, in place.
  const double m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, -point[0], -point[1], -point[2]};
  tpsurf(m, surface, surface);
  return 0;
}

// The box covers edge ends only, so a curved edge may bulge out of it. That is enough here, since
// callers just take its middle as reference point.
KOV_API int32_t lipar(const int32_t* edges, const int32_t* count, double* lo, double* hi) {
  const double t3 = kov_comd_tolerance(3);
  // The box starts inside out so that the first edge sets it. With no edges it stays so, and its
  // middle is 0.
  for (int c = 0; c < 3; ++c) lo[c] = t3, hi[c] = -t3;
  for (int32_t k = 0; k < *count; ++k) {
    EdgeData e;
    if (!kov::chk::read_edge(edges[k], &e)) {
      // An unreadable edge gives a zero box and still answers 0. If the edge belongs to a loop,
      // integrating that loop reads it again and reports the failure.
      for (int c = 0; c < 3; ++c) lo[c] = hi[c] = 0.0;
      return 0;
    }
    for (int c = 0; c < 3; ++c) {
      lo[c] = std::fmin(lo[c], std::fmin(e.p0[c], e.p1[c]));
      hi[c] = std::fmax(hi[c], std::fmax(e.p0[c], e.p1[c]));
    }
  }
  return 0;
}

// Mode 1 gathers the range of patches, mode 2 the parameter bounds and mode 3 both. Outputs that
// were not asked for keep their start values, 10000 for a minimum and 0 for a maximum.
KOV_API int32_t lisar(const int32_t* edges, const int32_t* count, const int32_t* mode, int32_t* row_min,
                      int32_t* row_max, int32_t* column_min, int32_t* column_max, double* bounds, int32_t* status) {
  *status = 0;
  *row_min = *column_min = 10000;
  *row_max = *column_max = 0;
  bounds[0] = bounds[2] = 10000.0;
  bounds[1] = bounds[3] = 0.0;
  for (int32_t k = 0; k < *count; ++k) {
    EdgeData e;
    if (!kov::chk::read_edge(edges[k], &e)) return kov::fail_quietly(status, 27);
    if (*mode == 1 || *mode == 3)
      for (int32_t j = e.first; j <= e.last; ++j) {
        int32_t at = 0;
        adrarc(e.curve, &j, &at);
        const double* arc = e.curve + at - 1;
        const int32_t row = kov::load<int16_t>(arc, 8), column = kov::load<int16_t>(arc, 10);
        if (row < *row_min) *row_min = row;
        if (row > *row_max) *row_max = row;
        if (column < *column_min) *column_min = column;
        if (column > *column_max) *column_max = column;
      }
    if (*mode == 2 || *mode == 3) {
      double b[4];
      int32_t st = 0;
      if (areti1(&e.edge, b, &st) != 0) return kov::fail_quietly(status, 27);
      bounds[0] = std::fmin(bounds[0], b[0]);
      bounds[1] = std::fmax(bounds[1], b[1]);
      bounds[2] = std::fmin(bounds[2], b[2]);
      bounds[3] = std::fmax(bounds[3], b[3]);
    }
  }
  return 0;
}

// The ten values keep the sign given by the sense of the loop, so a negative area is a normal
// answer here.
KOV_API int32_t ansfa2(const int32_t* edges, const int32_t* count, const double* ref, double* row, int32_t* status) {
  *status = 0;
  return kov::chk::integrate_loop(edges, *count, ref, kFaceCodes, kRowValues, row, status) ? 0 : 1;
}

namespace {

// Loops of a face from its record 2 and its sons (edges loop after loop).
struct FaceLoops {
  // Loop i takes the next counts[i] entries of edges. The list may be longer than the sum of the
  // counts.
  std::vector<int32_t> counts, edges;
};

// An n of 0 is replaced by the stored loop count; any other value is used as given. `missing` is
// the status set when record 2 cannot be found.
bool face_loops(const int32_t* face, int32_t* n, int32_t missing, FaceLoops* out, int32_t* status) {
  const int32_t two = 2;
  int32_t address = 0, length = 0;
  if (adres1(face, &two, &address, &length) != 0) return kov::fail_quietly(status, missing) == 0;
  const double* rec = kov::chk::data_at(address);
  const int32_t stored = kov::load<int16_t>(rec, 0);
  if (*n == 0) *n = stored;
  // Loop counts beyond the record are not read.
  if (*n < 1 || *n + 1 > 4 * length) return kov::fail_quietly(status, 142) == 0;
  int32_t total = 0;
  for (int32_t i = 1; i <= *n; ++i) {
    out->counts.push_back(kov::load<int16_t>(rec, 2u * static_cast<std::size_t>(i)));
    total += out->counts.back();
  }
  out->edges = kov::chk::face_parts(*face);
  const int32_t sons = static_cast<int32_t>(out->edges.size());
  if (sons < total || total < 1) return kov::fail_quietly(status, 142) == 0;
  // The total alone is not enough: counts 5 and -1 add up to a plausible 4, but the negative one
  // would break the walk through the edges.
  for (int32_t c : out->counts)
    if (c < 1) return kov::fail_quietly(status, 142) == 0;
  return true;
}

// Integrates the loops, turns them to a common sign, adds them and writes the record of *n + 14
// words, for which the caller provides the room. On failure the record is not touched.
int32_t face_record(const int32_t* face, int32_t* n, const double* value, double* record, int32_t* status, bool mark) {
  *status = 0;
  FaceLoops loops;
  if (!face_loops(face, n, 142, &loops, status)) return 1;
  int32_t sons = static_cast<int32_t>(loops.edges.size());
  if (mark) {
    for (int32_t e : loops.edges) {
      int32_t m = 0;
      mbusel(&m, &e);
    }
    oper1();
    for (int32_t e : loops.edges) mbures(&e);
  }
  double lo[3], hi[3], ref[3];
  lipar(loops.edges.data(), &sons, lo, hi);
  // A reference near the face keeps the moments small and limits the digits lost when large terms
  // cancel.
  for (int c = 0; c < 3; ++c) ref[c] = (lo[c] + hi[c]) * 0.5;
  std::vector<double> rows(static_cast<std::size_t>(kRowValues) * loops.counts.size());
  int32_t outer = 0, first = 0;
  for (std::size_t i = 0; i < loops.counts.size(); ++i) {
    double* r = rows.data() + kRowValues * i;
    if (ansfa2(loops.edges.data() + first, &loops.counts[i], ref, r, status) != 0) return 1;
    first += loops.counts[i];
    // Strictly greater, so of two equal loops the earlier one stays the outer.
    if (std::fabs(r[0]) > std::fabs(rows[kRowValues * static_cast<std::size_t>(outer)])) outer = static_cast<int32_t>(i);
  }
  double sum[kRowValues] = {0.0};
  for (std::size_t i = 0; i < loops.counts.size(); ++i) {
    double* r = rows.data() + kRowValues * i;
    // The outer loop must count positive and the holes negative. Areas -10 and 2 both flip and sum
    // to 8; all ten values turn together so that the moments stay in step with the area.
    const bool keep = static_cast<int32_t>(i) == outer ? r[0] >= 0.0 : r[0] <= 0.0;
    if (!keep)
      for (int k = 0; k < kRowValues; ++k) r[k] = -r[k];
    for (int k = 0; k < kRowValues; ++k) sum[k] += r[k];
  }
  // Written as a negated comparison so that a sum that is not a number is refused as well.
  if (!(sum[0] >= kov_comd_tolerance(4))) return kov::fail_quietly(status, 142);
  double d[3], inertia[6];
  const double m = std::fabs(sum[0]);
  // Offset of the centre from the reference point; ref is added back when the centre is stored.
  for (int c = 0; c < 3; ++c) d[c] = sum[1 + c] / sum[0];
  modies(sum + 4, d, &m, inertia);
  // With 2 loops the record has 16 words: 0 to 11 are fixed, 12 and 13 hold the loop areas, 14 the
  // caller's value and 15 zero.
  const int32_t words = *n + 14;
  for (int32_t k = 0; k < words; ++k) record[k] = 0.0;
  // Fills only two bytes of word 0; the clearing above has set the rest. The loop number is stored
  // from 1.
  kov::store<int16_t>(record, 0, static_cast<int16_t>(outer + 1));
  record[1] = m;
  for (int c = 0; c < 3; ++c) record[2 + c] = ref[c] + d[c];
  for (int k = 0; k < 6; ++k) record[5 + k] = inertia[k];
  record[11] = 0.0;
  for (int32_t i = 0; i < *n; ++i) record[12 + i] = std::fabs(rows[kRowValues * static_cast<std::size_t>(i)]);
  record[12 + *n] = *value;
  record[13 + *n] = 0.0;
  return 0;
}

}  // namespace

// Runs the mbusel, oper1 and mbures sequence over the edges before they are read; ansfak gives the
// same record without it.
KOV_API int32_t ansfac(const int32_t* face, int32_t* n, const double* value, double* record, int32_t* status) {
  return face_record(face, n, value, record, status, true);
}

KOV_API int32_t ansfak(const int32_t* face, int32_t* n, const double* value, double* record, int32_t* status) {
  return face_record(face, n, value, record, status, false);
}

// Area only: the largest loop less all the others, taken by absolute value so that the sense of
// the loops does not matter. On failure *area stays 0.
KOV_API int32_t airfac(const int32_t* face, double* area, int32_t* status) {
  *status = 0;
  *area = 0.0;
  int32_t n = 0;
  FaceLoops loops;
  if (!face_loops(face, &n, 202, &loops, status)) return 1;
  int32_t sons = static_cast<int32_t>(loops.edges.size());
  double lo[3], hi[3], ref[3];
  lipar(loops.edges.data(), &sons, lo, hi);
  for (int c = 0; c < 3; ++c) ref[c] = (lo[c] + hi[c]) * 0.5;
  std::vector<double> areas;
  int32_t first = 0;
  for (int32_t c : loops.counts) {
    double r[kRowValues];
    if (ansfa2(loops.edges.data() + first, &c, ref, r, status) != 0) return 1;
    first += c;
    areas.push_back(std::fabs(r[0]));
  }
  std::size_t outer = 0;
  for (std::size_t i = 1; i < areas.size(); ++i)
    if (areas[i] > areas[outer]) outer = i;
  double a = areas[outer];
  for (std::size_t i = 0; i < areas.size(); ++i)
    if (i != outer) a -= areas[i];
  *area = a;
  return 0;
}

namespace {

// The edges of the loop that the wrap counter walks.
constexpr int32_t kWrapEdges = 33;
// Shared by limfo1 and limfo2: each fills it right before count_turns reads it, so two counts must
// not run at the same time.
int32_t g_wrap_edges[kWrapEdges];

// Walks the arc pieces of the loop in g_wrap_edges and counts the turns
// around a support closed in `direction` (1 u, 2 v) with `patches` patches:
// flag := true when the count at the given piece of the given edge is the
// highest count reached.
int32_t count_turns(int32_t count, int32_t edge, int32_t piece, int32_t direction, int32_t patches,
                    unsigned char* flag) {
  *flag = 0;
  std::vector<EdgeData> data;
  std::vector<int32_t> signs;
  int32_t status = 0;
  if (!kov::chk::loop_signs(g_wrap_edges, count, &data, &signs, &status)) return 1;
  int32_t turns = 0, high = 0, at_piece = 0;
  bool have = false, found = false;
  double previous = 0.0;
  const double n = patches;
  for (int32_t k = 0; k < count; ++k) {
    const EdgeData& e = data[static_cast<std::size_t>(k)];
    const bool forward = signs[static_cast<std::size_t>(k)] > 0;
    for (int32_t i = 0; i <= e.last - e.first; ++i) {
      // A reversed edge is walked from its last piece to its first, and the position is taken at
      // the end where the walk leaves the piece.
      int32_t j = forward ? e.first + i : e.last - i, at = 0;
      adrarc(e.curve, &j, &at);
      const double* arc = e.curve + at - 1;
      const int32_t nc = kov::load<int16_t>(arc, 2);
      const int32_t patch = kov::load<int16_t>(arc, direction == 2 ? 10 : 8);
      const double t = forward ? (j == e.last ? e.t1 : 1.0) : (j == e.first ? e.t0 : 0.0);
      // Position over the whole support: patch 3 with local value 0.4 gives 2.4. The coefficients
      // of the second parameter follow the nc of the first.
      double pos = (patch - 1) + cor(arc + 2 + (direction == 2 ? nc : 0), &nc, &t);
      // On the seam within 0.01: at its start.
      if (std::fabs(pos) <= 0.01 || std::fabs(pos - n) <= 0.01) pos = 0.0;
      if (have) {
        // A jump of more than half the support is a crossing of the seam. With 4 patches, 3.8 to
        // 0.1 is -3.7, below -2, and adds a turn; the way back takes one off.
        if (pos - previous < -n / 2) ++turns;
        else if (pos - previous > n / 2) --turns;
      }
      have = true;
      previous = pos;
      // The highest count starts at 0, so a loop that only turns backwards never raises it.
      if (turns > high) high = turns;
      // Takes the count after a crossing made by this same piece. If the piece is never met, the
      // flag stays 0.
      if (e.edge == edge && j == piece) at_piece = turns, found = true;
    }
  }
  *flag = found && at_piece == high ? 0xFF : 0;
  return 0;
}

}  // namespace

KOV_API int32_t limfo2(const int32_t* edges, const int32_t* count, const int32_t* edge, const int32_t* piece,
                       const int32_t* direction, const int32_t* patches, unsigned char* flag) {
  *flag = 0;
  // A loop of more edges than the list holds is outside the counter's range.
  if (*count < 1 || *count > kWrapEdges) return 1;
  for (int32_t k = 0; k < *count; ++k) g_wrap_edges[k] = edges[k];
  return count_turns(*count, *edge, *piece, *direction, *patches, flag);
}

// Finds the loop that holds the edge and counts turns on that loop alone. Answers 1 when no loop
// holds it.
KOV_API int32_t limfo1(const int32_t* face, const int32_t* edge, const int32_t* piece, const int32_t* direction,
                       const int32_t* patches, unsigned char* flag) {
  *flag = 0;
  FaceLoops loops;
  int32_t n = 0, status = 0;
  if (!face_loops(face, &n, 142, &loops, &status)) return 1;
  // Tests all edges of the face, not just the loop wanted. No loop has more edges than that, so
  // the copy below stays within the list.
  if (static_cast<int32_t>(loops.edges.size()) > kWrapEdges) return 1;
  int32_t first = 0;
  for (int32_t c : loops.counts) {
    for (int32_t k = first; k < first + c; ++k)
      if (loops.edges[static_cast<std::size_t>(k)] == *edge) {
        for (int32_t i = 0; i < c; ++i) g_wrap_edges[i] = loops.edges[static_cast<std::size_t>(first + i)];
        return count_turns(c, *edge, *piece, *direction, *patches, flag);
      }
    first += c;
  }
  return 1;
}
