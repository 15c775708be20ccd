// Cut of a view segment by the faces in front of it: the plane test, the
// parameter intervals of the segment inside a hiding face's polygon, and
// the merge of interval lists into the segment's piece table.
#include <algorithm>
#include <cmath>
#include <vector>

#include "hl_boxindex.h"
#include "hl_cuts.h"
#include "kovmaths_core.h"

using namespace kov::hl;
using kov::pb::Block;

namespace {
// Finds the parameter ranges of a view segment, 0 at P1 and 1 at P2, that lie behind hiding faces,
// and stores the visible pieces that remain. vshbch drives the work: make_line sets up the line,
// box tests drop far faces, vshibp narrows the range to the part behind a face's plane,
// polygon_cut intersects it with the polygon, and merge_into gathers the intervals that frame
// turns into pieces. The static work lists make these routines unfit for concurrent calls. vshbch
// also fills the slots of own_faces, which the coincident-edge cut reads, so it has to run before
// that cut.
int32_t general_cut(const double* line, const double* p1, double t1, double t2, const double* points,
                    const float* seg_box, const int32_t* holes, const double* block, int32_t face_unit, double tol,
                    double* base, std::vector<double>& r, int32_t* status);
}

namespace kov::hl {

namespace {
// Each slot holds a hiding-face position plus one, so that 0 can mean empty even though position 0
// is possible. Readers have to subtract the one again. vshbch fills only empty slots and does not
// clear them.
int32_t g_own[2];
}
int32_t* own_faces() { return g_own; }

// Scales the line by the squared length, so that a*x + b*y + c is the distance divided by the
// length, and (-b, a) projects a point to its parameter. For P1 (0,0) and P2 (4,0), a is 0 and b
// is -0.25; the point (2,1) then gets distance -0.25 and parameter 0.5. Tolerances compared with
// such distances must be divided by the length too, as ptol is.
bool make_line(const double* p1, const double* p2, SegLine* s) {
  const double dx = p2[0] - p1[0], dy = p2[1] - p1[1];
  s->len = std::sqrt(dx * dx + dy * dy);
  // A segment seen end on has no direction in the view. The fields after len are not set in that
  // case, so callers must not use the line when false comes back.
  if (s->len <= 1.0e-12) return false;
  const double l2 = s->len * s->len;
  s->a = dy / l2;
  s->b = -dx / l2;
  s->c = -(s->b * p1[1]) - s->a * p1[0];
  s->x1 = p1[0];
  s->y1 = p1[1];
  s->ptol = 1.0e-12 / s->len;
  const View& v = view();
  // With this projection the depth tolerance grows with the square of e + z - far_v, so the two
  // ends get different values; otherwise both ends share one. vshibp compares each end's plane
  // value with that end's own tolerance.
  if (v.projection == 2) {
    const double e = v.eye[2];
    const double k = v.scaled_tol / (e - v.far_v) / (e - v.near_v);
    s->dtol1 = (e + p1[2] - v.far_v) * (e + p1[2] - v.far_v) * k;
    s->dtol2 = (e + p2[2] - v.far_v) * (e + p2[2] - v.far_v) * k;
  } else {
    s->dtol1 = s->dtol2 = v.scaled_tol;
  }
  // Box order is min and max of x, then of y, then of z, the same order that meets and
  // face_may_cover expect.
  for (int k = 0; k < 3; ++k) {
    const bool order = p1[k] <= p2[k];
    s->box[2 * k] = static_cast<float>(order ? p1[k] : p2[k]);
    s->box[2 * k + 1] = static_cast<float>(order ? p2[k] : p1[k]);
  }
  return true;
}

// Overlap is needed in x and y, but depth is tested on one side only: larger z is nearer the
// viewer, so a box whose greatest z is below the segment's least z cannot hide it. A box wholly in
// front must pass, which is why box[4] is not tested.
bool meets(const float* box, const float* seg) {
  return box[0] <= seg[1] && box[1] >= seg[0] && box[2] <= seg[3] && box[3] >= seg[2] && box[5] >= seg[4];
}

// The vertex loops of the face at unit `face_unit` of a block, each as
// vertex numbers in running order (bars chained).
void face_loops(const Block& b, int32_t face_unit, FaceLoops* out, int32_t most) {
  out->vertices.clear();
  out->starts.assign(1, 0);
  int32_t w = kov::pb::kFaFirstDomainWord;
  // The cap lets a caller that needs only the outer loop stop early; vshbcx passes 1.
  const int32_t domains = std::min(b.fa_domains(face_unit), most);
  for (int32_t d = 1; d <= domains; ++d) {
    const int32_t n = b.word(face_unit, w);
    const int32_t first = w + 1;
    // Moves to the next loop before this one is checked, so a rejected loop does not upset the
    // reading of those after it. A negative count is taken as 0.
    w = first + std::max(n, 0);
    auto bar_at = [&](int32_t k) { return b.word(face_unit, first + k); };
    bool ok = n >= 3;
    for (int32_t k = 0; k < n && ok; ++k) ok = bar_at(k) >= 1 && bar_at(k) <= b.nb();
    if (ok) {
      const int32_t a0 = b.bar(bar_at(0), 0), a1 = b.bar(bar_at(0), 1);
      const int32_t c0 = b.bar(bar_at(1), 0), c1 = b.bar(bar_at(1), 1);
      // The vertex shared by the first two bars fixes the running direction, whichever way each
      // bar is stored. Bars (1,2), (3,2), (3,1) share vertex 2 first, so the loop becomes 1, 2, 3.
      int32_t cur = (a1 == c0 || a1 == c1) ? a1 : a0;
      out->vertices.push_back(cur == a1 ? a0 : a1);
      out->vertices.push_back(cur);
      // Stops before the last bar, whose ends are already in the list: n bars give n vertices.
      for (int32_t k = 1; k + 1 < n; ++k) {
        const int32_t e0 = b.bar(bar_at(k), 0), e1 = b.bar(bar_at(k), 1);
        cur = e0 == cur ? e1 : e0;
        out->vertices.push_back(cur);
      }
    }
    // Written for a rejected loop as well, which then has size 0. Loop numbers must stay in step
    // with the hole boxes, since general_cut looks up loop l at box l - 1.
    out->starts.push_back(static_cast<int32_t>(out->vertices.size()));
  }
}

namespace {

// Signed distance (parameter units) and projection parameter of view point
// q against the segment's line (a, b, c) through P1.
struct LinePos {
  double d, u;
};
LinePos line_pos(const double* line, const double* p1, const double* q) {
  return {line[0] * q[0] + line[1] * q[1] + line[2], -line[1] * (q[0] - p1[0]) + line[0] * (q[1] - p1[1])};
}
const double* vertex_point(const double* points, int32_t v) { return points + 3 * static_cast<std::ptrdiff_t>(v - 1); }

}  // namespace

// Leaves in out the ends of the hidden intervals within [t1, t2], two entries to an interval, or
// nothing. The convex walk yields one interval at most; the general cut may yield several. A
// refused work table leaves out empty with status set, so an empty list means "not hidden" only
// when status is 0.
void polygon_cut(const SegLine& s, double t1, double t2, const double* points, const double* block, int32_t face_unit,
                 const int32_t* hiding, bool convex, int32_t* status, std::vector<double>* out) {
  const double line[3] = {s.a, s.b, s.c}, p1[2] = {s.x1, s.y1};
  out->clear();
  if (convex) {
    double iv[2];
    int32_t n = 0;
    vshbcx(line, p1, &t1, &t2, points, block, &face_unit, &s.ptol, iv, &n, status);
    out->assign(iv, iv + n);
    return;
  }
  // The general cut straight into the list (no result table).
  const int32_t* holes = hiding[hHoles - 1] > 0 ? hole_box(hiding[hHole0 - 1]) : nullptr;
  *status = 0;
  if (general_cut(line, p1, t1, t2, points, s.box, holes, block, face_unit, s.ptol, data, *out, status) != 0)
    out->clear();
}

bool merge_into(std::vector<double>* list, const double* add, int32_t n) {
  int32_t n1 = static_cast<int32_t>(list->size()), n2 = n;
  // vshmer writes its result back over the first list, which can grow to the entries of both, so
  // the room has to exist before the call. The list is cut back to the true count afterwards.
  list->resize(list->size() + static_cast<std::size_t>(n) + 2);
  const double tol = 1.0e-12, lo = 0.0, hi = 1.0;
  int32_t vis = -1;
  const int32_t all = vshmer(list->data(), &n1, add, &n2, &tol, &lo, &hi, &vis);
  list->resize(static_cast<std::size_t>(n1));
  return all != 0;
}

// The same test as meets, read straight from the face's words: overlap in x and y, and a greatest
// z that reaches the segment's least z.
bool face_may_cover(const int32_t* f, const SegLine& s) {
  return getf(f, fBox + 5) >= s.box[4] && getf(f, fBox) <= s.box[1] && getf(f, fBox + 1) >= s.box[0] &&
         getf(f, fBox + 2) <= s.box[3] && getf(f, fBox + 3) >= s.box[2];
}

bool edge_may_cover(const int32_t* edge, const SegLine& s) {
  float ebox[6];
  for (int k = 0; k < 6; ++k) ebox[k] = getf(edge, eBox + k);
  return meets(ebox, s.box);
}

// Adding 0 and 1 round the hidden intervals turns the list into pairs of visible pieces. Hidden
// {0.25, 0.5} becomes {0, 0.25, 0.5, 1}, so 0 to 0.25 and 0.5 to 1 are seen. With nothing hidden
// the result is {0, 1}.
void frame(const std::vector<double>& hidden, std::vector<double>* pieces) {
  pieces->clear();
  pieces->push_back(0.0);
  pieces->insert(pieces->end(), hidden.begin(), hidden.end());
  pieces->push_back(1.0);
}

// Room is secured before the first entry is written, and the count is set last. Entries of the
// table are numbered from 1.
bool store_pieces(const double* p, std::size_t n, int32_t* d) {
  if (!tab_room(data, d, static_cast<int32_t>(n) + 2, 52)) return false;
  for (std::size_t k = 0; k < n; ++k) *rtab(d, static_cast<int32_t>(k) + 1) = p[k];
  d[kCount] = static_cast<int32_t>(n);
  return true;
}

}  // namespace kov::hl

// Unites two interval lists into list1, which must have room for the entries of both. Both inputs
// are copied to iv first, so overwriting list1 does no harm. The bounds do not clip anything; they
// serve only to see whether one interval covers the whole range, in which case the result is 1 and
// visible becomes 0. Otherwise visible is left as the caller set it.
int32_t vshmer(double* list1, int32_t* n1, const double* list2, const int32_t* n2, const double* tol,
               const double* lower, const double* upper, int32_t* visible) {
  // Work lists kept from one merge to the next.
  static std::vector<std::pair<double, double>> iv;
  static std::vector<double> u, c;
  iv.clear();
  u.clear();
  c.clear();
  for (int32_t k = 0; k + 1 < *n1; k += 2) iv.emplace_back(list1[k], list1[k + 1]);
  for (int32_t k = 0; k + 1 < *n2; k += 2) iv.emplace_back(list2[k], list2[k + 1]);
  std::sort(iv.begin(), iv.end());
  for (const auto& p : iv) {
    // Sorting by start means that a new interval can overlap only the last one of the union. The
    // larger end is kept because the new interval may lie wholly inside it.
    if (!u.empty() && p.first <= u.back()) {
      u.back() = std::fmax(u.back(), p.second);
    } else {
      u.push_back(p.first);
      u.push_back(p.second);
    }
  }
  for (double x : u) {
    // Two neighbouring bounds within the tolerance cancel each other. This closes a tiny gap:
    // {0.2, 0.5, 0.5 + 1e-13, 0.8} becomes {0.2, 0.8}. It also removes an interval of almost no
    // length, whose start and end cancel in the same way.
    if (!c.empty() && x - c.back() <= *tol) c.pop_back();
    else c.push_back(x);
  }
  if (c.size() % 2 != 0) c.pop_back();
  for (std::size_t k = 0; k < c.size(); ++k) list1[k] = c[k];
  *n1 = static_cast<int32_t>(c.size());
  if (c.size() == 2 && c[0] <= *lower + *tol && c[1] >= *upper - *tol) {
    *visible = 0;
    return 1;
  }
  return 0;
}

// Narrows [t1, t2] to the part of the segment behind the plane, judged by the signs of the plane
// equation at both ends. A nonzero in_front means that the plane's face cannot hide any of it.
int32_t vshibp(const double* pl, const double* p1, const double* p2, const double* t1, const double* t2,
               const double* tol1, const double* tol2, const int32_t* coplanar, double* nt1, double* nt2,
               int32_t* in_front, int32_t* status) {
  *status = 0;
  const double l = pl[0] * p1[0] + pl[1] * p1[1] + pl[2] * p1[2] + pl[3];
  const double h = pl[0] * p2[0] + pl[1] * p2[1] + pl[2] * p2[2] + pl[3];
  *nt1 = *t1;
  *nt2 = *t2;
  // A segment lying in the plane has no usable crossing; the coplanar flag alone decides whether
  // it counts as in front.
  if (std::fabs(l) <= *tol1 && std::fabs(h) <= *tol2) {
    *in_front = *coplanar != 0 ? -1 : 0;
    return 0;
  }
  if (l < -*tol1 || h < -*tol2) {
    *in_front = 0;
    // The plane values vary linearly, so t is where they reach zero. With values 3 and -1 over [0,
    // 1], t is 0.75; P1 is in front, so only [0.75, 1] remains to be tested. When neither value is
    // positive the range stays whole and t goes unused, including the case of equal values, where
    // the divisor is 0.
    const double t = (*t2 * l - *t1 * h) / (l - h);
    if (l > 0) *nt1 = t;
    else if (h > 0) *nt2 = t;
    return 0;
  }
  *in_front = -1;
  return 0;
}

int32_t vshbch(const int32_t* bar, const int32_t* current, const double* p1, const double* p2,
               const int32_t* list_a, const int32_t* list_a2, int32_t* visible, int32_t* degenerate, int32_t* pieces,
               int32_t* status) {
  *status = 0;
  *visible = -1;
  *degenerate = 0;
  // The count is zeroed first, so a degenerate segment leaves an empty table; the caller has to
  // look at degenerate before reading pieces.
  int32_t* table = pieces;
  table[kCount] = 0;
  SegLine s;
  if (!make_line(p1, p2, &s)) {
    *degenerate = -1;
    return 0;
  }
  const View& v = view();
  const int32_t* cur = wordp(current[0]);
  const int32_t* cur_edge = wordp(current[2]);
  const int32_t* cur_bar = wordp(current[5]);
  const int32_t cur_kind = hi16(cur[fClass - 1]);
  (void)bar;
  static std::vector<double> hidden, cut;
  hidden.clear();
  static std::vector<int32_t> near;
  int32_t a2 = 0;
  for (int32_t fi = 1; fi <= list_a[0]; ++fi) {
    const int32_t fw = list_a[fi];
    const int32_t ne = list_a2[a2];
    const int32_t* edges = list_a2 + a2 + 1;
    // Steps over this face's group, a count followed by that many edges, before any test can skip
    // the face. Otherwise the next face would read the wrong edges.
    a2 += ne + 1;
    const int32_t* f = wordp(fw);
    if (!face_may_cover(f, s)) continue;
    int32_t coplanar = -1;
    if (v.opt_d && f[fOrdinal - 1] <= cur[fOrdinal - 1]) iaptslr();
    const Block blk = block_at(f[fBlock - 1]);
    const double* points = view_point(f[fPoint0 - 1]);
    for (int32_t ei = 0; ei < ne; ++ei) {
      const int32_t* edge = wordp(edges[ei]);
      if (!edge_may_cover(edge, s)) continue;
      // The hiding faces whose boxes may meet the segment's box, in the
      // edge's order; or every one.
      const BoxGrid* index = hiding_grid(edges[ei]);
      // The grid yields positions within the edge's own run of hiding faces, just as the plain
      // loop does, so hk means the same either way. A query that returns false falls back to the
      // full run.
      const bool indexed = index != nullptr && index->query(s.box[0], s.box[1], s.box[2], s.box[3], &near);
      const int32_t m = indexed ? static_cast<int32_t>(near.size()) : edge[eHfs - 1];
      for (int32_t q = 0; q < m; ++q) {
        const int32_t hk = indexed ? near[static_cast<size_t>(q)] : q;
        const int32_t hpos = edge[eHf0 - 1] + hk;
        const int32_t* h = hiding_face(hpos);
        float hbox[6];
        for (int k = 0; k < 6; ++k) hbox[k] = getf(h, hBox + k);
        if (!meets(hbox, s.box)) continue;
        bool own = false;
        // The segment bounds its own faces and must not be hidden by them. For kinds other than 6,
        // a hiding face is its own when it belongs to the same face word, is one of the two faces
        // of the bar, and agrees in the matching sv word.
        if (cur_kind != 6) {
          own = fw == current[0] &&
                ((h[hFace - 1] == cur_bar[2] && cur_edge[eSv2 - 1] == edge[eSv1 - 1]) ||
                 (h[hFace - 1] == cur_bar[1] && cur_edge[eSv1 - 1] == edge[eSv1 - 1]));
        } else {
          // For kind 6 the faces are matched by ordinal instead of by word, and the head word of
          // the same side must agree too.
          own = f[fOrdinal - 1] == cur[fOrdinal - 1] &&
                ((h[hFace - 1] == cur_bar[1] && cur_edge[eSv1 - 1] == edge[eSv1 - 1] &&
                  cur_edge[eHead] == edge[eHead - 1]) ||
                 (h[hFace - 1] == cur_bar[2] && cur_edge[eSv2 - 1] == edge[eSv1 - 1] &&
                  cur_edge[eHead + 1] == edge[eHead - 1]));
        }
        // Own faces are passed over as hiders but remembered, because the coincident-edge cut
        // needs their planes. Once both slots are taken, a further match is still skipped but not
        // recorded.
        if (own) {
          int32_t* o = own_faces();
          if (o[0] == 0) o[0] = hpos + 1;
          else if (o[1] == 0) o[1] = hpos + 1;
          continue;
        }
        double plane[4];
        for (int k = 0; k < 4; ++k) plane[k] = getd(h, hPlane + 2 * k);
        const double z0 = 0.0, z1 = 1.0;
        double t1 = 0, t2 = 1;
        int32_t front = 0;
        // The coplanar flag is set here, so a segment lying in the face's plane counts as in front
        // and is not hidden by it.
        vshibp(plane, p1, p2, &z0, &z1, &s.dtol1, &s.dtol2, &coplanar, &t1, &t2, &front, status);
        if (front != 0) continue;
        // hData and fBlock are both positions in data; the difference is the face's unit within
        // its block, which Block and the cuts expect.
        const int32_t face_unit = h[hData - 1] - f[fBlock - 1];
        const bool convex_face = blk.face_marked_convex(face_unit);
        polygon_cut(s, t1, t2, points, data + f[fBlock - 1], face_unit, h, convex_face, status, &cut);
        if (*status != 0) return 1;
        if (cut.empty()) continue;
        // One face hides the whole segment, so the remaining faces need no test. The stored {0, 0,
        // 1, 1} is what frame would make of the hidden interval {0, 1}: two visible pieces of no
        // length.
        if (cut.size() == 2 && cut[1] - cut[0] >= 1.0 - 1.0e-12) {
          *visible = 0;
          return store_pieces({0.0, 0.0, 1.0, 1.0}, table) ? 0 : fail_icod(status, 36, 1, "VSHBCH");
        }
        // Several faces may hide the segment only together. The union is checked after each merge,
        // so the search ends as soon as it covers 0 to 1.
        if (merge_into(&hidden, cut.data(), static_cast<int32_t>(cut.size()))) {
          *visible = 0;
          return store_pieces({0.0, 0.0, 1.0, 1.0}, table) ? 0 : fail_icod(status, 36, 1, "VSHBCH");
        }
      }
    }
  }
  static std::vector<double> p;
  frame(hidden, &p);
  if (!store_pieces(p, table)) return fail_icod(status, 36, 1, "VSHBCH");
  return 0;
}

// Intervals of [t1, t2] inside a convex polygon: one walk round its single
// loop, ending at the second crossing of the line.
int32_t vshbcx(const double* line, const double* p1, const double* t1p, const double* t2p, const double* points,
               const double* block, const int32_t* face, const double* ptol, double* intervals, int32_t* count,
               int32_t* status) {
  *status = 0;
  *count = 0;
  const double t1 = *t1p, t2 = *t2p, tol = *ptol;
  static FaceLoops loops;
  face_loops(Block(const_cast<double*>(block)), *face, &loops, 1);
  if (loops.count() == 0 || loops.size(0) < 3) return 0;
  const int32_t* loop = loops.at(0);
  const int32_t n = loops.size(0);
  double stored[2] = {0, 0};
  int32_t ns = 0;
  bool in1 = false, in2 = false;
  bool prev_end_on = false, first_start_on = false;
  int prev_dir = 0, first_dir = 0;
  // Slivers no longer than the tolerance are dropped by leaving count at 0. The return value is
  // the routine's own result, which lets the callers below end with it.
  auto keep = [&](double lo, double hi) {
    if (hi - lo > tol) {
      intervals[0] = lo;
      intervals[1] = hi;
      *count = 2;
    }
    return 0;
  };
  for (int32_t i = 0; i < n && ns < 2; ++i) {
    const LinePos a = line_pos(line, p1, vertex_point(points, loop[i]));
    const LinePos e = line_pos(line, p1, vertex_point(points, loop[(i + 1) % n]));
    const bool on_a = std::fabs(a.d) <= tol, on_e = std::fabs(e.d) <= tol;
    // A convex polygon lies wholly on one side of the line through any of its sides, so the line
    // meets it nowhere else. The walk can end here, whatever was found before.
    if (on_a && on_e) {
      // The side lies on the line: it is the hidden interval where it
      // overlaps the tested range.
      const double lo = std::fmin(a.u, e.u), hi = std::fmax(a.u, e.u);
      if (lo < t2 && hi > t1) return keep(std::fmax(lo, t1), std::fmin(hi, t2));
      return 0;
    }
    const int dir = e.d >= a.d ? 1 : -1;
    bool counted = false;
    double u = 0;
    if (!on_a && !on_e) {
      // Linear interpolation to distance zero: ends with distances 0.2 and -0.2 and parameters 0.1
      // and 0.5 give 0.3.
      if ((a.d > 0) != (e.d > 0)) {
        counted = true;
        u = (e.u * a.d - a.u * e.d) / (a.d - e.d);
      }
    } else if (on_a) {
      // A vertex on the line counts as a crossing only if the sides before and after it run in the
      // same direction across the line; otherwise the loop merely touches it. The first vertex has
      // no earlier side yet, so its direction is kept until the closing side arrives there.
      if (i == 0) {
        first_start_on = true;
        first_dir = dir;
      } else if (prev_end_on && prev_dir == dir) {
        counted = true;
        u = a.u;
      }
    } else if (i == n - 1 && first_start_on && first_dir == dir) {
      counted = true;
      u = e.u;
    }
    prev_end_on = on_e;
    prev_dir = dir;
    if (!counted) continue;
    // Crossings outside the range are not stored, but they tell whether the line is already inside
    // the polygon at t1, or still inside at t2.
    if (u >= t1 && u <= t2) stored[ns++] = u;
    else if (u < t1) in1 = !in1;
    else in2 = !in2;
  }
  if (ns == 2) return keep(std::fmin(stored[0], stored[1]), std::fmax(stored[0], stored[1]));
  // The other crossing lies outside the range, so the interval runs to that end. Crossings at 0.4
  // and 1.3 over [0, 1] store 0.4 and set in2, which gives [0.4, 1].
  if (ns == 1) {
    if (in2) return keep(stored[0], t2);
    if (in1) return keep(t1, stored[0]);
    return 0;
  }
  if (in1 && in2) return keep(t1, t2);
  return 0;
}

// Intervals of [t1, t2] inside a general polygon: every loop not passed
// over by its hole box feeds one crossing list, so that the parity counts
// the outer loop and its holes together; runs of sides on the line are
// merged in afterwards.
namespace {

// Appends u to the work table d of reals in `base`, grown by `grow`
// entries when fewer than two are free; false when it is refused.
bool push_real(double* base, int32_t* d, int32_t grow, double u) {
  // Asks for two free entries although one is written. The index is read from d only after the
  // table has been given its room.
  if (d[kHandle] == 0 || d[kCount] + 2 > d[kCap]) {
    if (!tab_room(base, d, d[kCount] + 2, grow)) return false;
  }
  base[d[kIndex] + d[kCount]] = u;  // element e is at index + e - 1
  ++d[kCount];
  return true;
}

// The general cut into the list r (the ends of the hidden intervals); the
// run list is a work table of `base`. 1 with status 36 when it is refused.
int32_t general_cut(const double* line, const double* p1, double t1, double t2, const double* points,
                    const float* seg_box, const int32_t* holes, const double* block, int32_t face_unit, double tol,
                    double* base, std::vector<double>& r, int32_t* status) {
  // Owned by this call: refused, result and the normal end each free it, so a new way out has to
  // free it as well.
  int32_t runs[5] = {0, 0, 0, 0, 3};
  auto refused = [&]() {
    tab_free(runs);
    return fail_icod(status, 36, 1, "VSHBNC");
  };
  auto push = [&](int32_t* d, int32_t grow, double u) { return push_real(base, d, grow, u); };
  auto result = [&](double lo, double hi) {
    r = {lo, hi};
    tab_free(runs);
    return 0;
  };
  // Work lists kept from one cut to the next.
  static FaceLoops loops;
  static std::vector<double> cross;
  static std::vector<LinePos> q;
  static std::vector<int> sg;
  face_loops(Block(const_cast<double*>(block)), face_unit, &loops);
  cross.clear();
  bool in1 = false, in2 = false;
  for (std::size_t l = 0; l < loops.count(); ++l) {
    const int32_t* loop = loops.at(l);
    const int32_t n = loops.size(l);
    if (n < 3) continue;
    // A hole whose box misses the segment's box can meet the line only beyond one end of the
    // segment. A closed loop is crossed an even number of times, so its toggles of in1 or in2
    // would cancel, and skipping it leaves the parity right.
    if (l > 0 && holes != nullptr) {
      const int32_t* hb = holes + (l - 1) * kHoleWords;
      if (getf(hb, 1) > seg_box[1] || getf(hb, 2) < seg_box[0] || getf(hb, 3) > seg_box[3] ||
          getf(hb, 4) < seg_box[2])
        continue;
    }
    q.resize(static_cast<std::size_t>(n));
    sg.resize(static_cast<std::size_t>(n));
    int32_t start = -1;
    for (int32_t i = 0; i < n; ++i) {
      q[i] = line_pos(line, p1, vertex_point(points, loop[i]));
      sg[i] = q[i].d > tol ? 1 : q[i].d < -tol ? -1 : 0;
      if (sg[i] != 0 && start < 0) start = i;
    }
    if (start < 0) continue;  // a loop lying on the line has no inside
    auto count = [&](double u) {
      if (u >= t1 && u <= t2) cross.push_back(u);
      else if (u < t1) in1 = !in1;
      else in2 = !in2;
    };
    // Walk from a vertex off the line, so that a vertex or run at the
    // loop's closing vertex is decided where the loop leaves the line.
    int32_t i = start, steps = 0;
    while (steps < n) {
      const int32_t j = (i + 1) % n;
      if (sg[j] != 0) {
        // Vertices off the line on opposite sides give one crossing, interpolated as in vshbcx.
        if (sg[j] != sg[i]) count((q[j].u * q[i].d - q[i].u * q[j].d) / (q[i].d - q[j].d));
        i = j;
        ++steps;
        continue;
      }
      int32_t m = j, len = 0;
      // Gathers the whole run of vertices on the line. The loop ends because start is known to be
      // off the line.
      while (sg[m] == 0) {
        m = (m + 1) % n;
        ++len;
      }
      const int32_t last = (m + n - 1) % n;
      // A run counts as one crossing if the loop leaves it on the other side, and as none if it
      // only touches. For signs 1, 0, 0, -1 the crossing is taken at the third vertex, and three
      // sides are consumed.
      if (sg[m] != sg[i]) count(q[last].u);
      // Two or more vertices on the line mean that at least one side lies along it. Such a stretch
      // counts as hidden, but is kept apart from the crossings so that it cannot disturb their
      // parity.
      if (len >= 2) {
        double r0 = q[j].u, r1 = q[last].u;
        if (r0 > r1) std::swap(r0, r1);
        if (r0 <= t1 && r1 >= t2) return result(t1, t2);
        if (r1 - r0 > 1.0e-12 && r0 < t2 && r1 > t1) {
          if (runs[kHandle] == 0 && !tab_alloc(base, runs, 3, 50)) return refused();
          if (!push(runs, 20, std::fmax(r0, t1)) || !push(runs, 20, std::fmin(r1, t2))) return refused();
        }
      }
      steps += len + 1;
      i = m;
    }
  }
  static std::vector<double> s;
  static std::vector<std::pair<double, double>> rp;
  r.clear();
  if (cross.empty()) {
    if (in1 && in2) r = {t1, t2};
  } else {
    // Sorted crossings alternate between entering and leaving, so they pair up into intervals once
    // the ends that lie inside are added. Crossings at -0.2, 0.3, 0.6 and 0.8 over [0, 1] set in1
    // and give {0, 0.3, 0.6, 0.8}.
    std::sort(cross.begin(), cross.end());
    if (in1) r.push_back(t1);
    r.insert(r.end(), cross.begin(), cross.end());
    if (in2) r.push_back(t2);
    if (r.size() % 2 != 0) r.pop_back();
  }
  if (r.size() >= 2 && r.back() - r.front() <= 1.0e-12) r.clear();
  if (runs[kCount] > 0) {
    rp.clear();
    for (int32_t k = 1; k + 1 <= runs[kCount]; k += 2) rp.emplace_back(base[runs[kIndex] + k - 1], base[runs[kIndex] + k]);
    if (rp.size() > 1) std::sort(rp.begin(), rp.end());
    s.clear();
    for (const auto& p : rp) {
      s.push_back(p.first);
      s.push_back(p.second);
    }
    if (r.empty()) {
      r = s;
    } else if (r.size() == 2 && s.front() >= r[0] && s.back() <= r[1]) {
      // inside the one result interval: nothing changes
    } else if (r.size() == 2 && s.back() == r[0]) {
      // The last run ends exactly where the interval starts, so the two are joined: {0.1, 0.3} and
      // {0.3, 0.6} become {0.1, 0.6}.
      s.back() = r[1];
      r = s;
    } else if (r.size() == 2 && s.back() < r[0]) {
      s.insert(s.end(), r.begin(), r.end());
      r = s;
    } else if (r.size() == 2 && s.front() >= r[1]) {
      // A run that starts exactly at r[1] stays a separate interval here; merge_into later joins
      // the two.
      for (const double x : s) r.push_back(x);
    } else {
      int32_t n1 = static_cast<int32_t>(r.size()), n2 = static_cast<int32_t>(s.size());
      // Both counts are taken before the resize, which gives vshmer room to write the union over
      // r.
      r.resize(r.size() + s.size() + 2);
      const double t = 1.0e-12;
      int32_t vis = -1;
      const bool all = vshmer(r.data(), &n1, s.data(), &n2, &t, &t1, &t2, &vis) != 0;
      r.resize(static_cast<std::size_t>(n1));
      // Here the bounds are t1 and t2, so full cover means the tested range, not necessarily the
      // whole segment.
      if (all) r = {t1, t2};
    }
  }
  tab_free(runs);
  return 0;
}

}  // namespace

int32_t vshbnc(const double* line, const double* p1, const double* t1p, const double* t2p, const double* points,
               const float* seg_box, const int32_t* holes, const double* block, const int32_t* face,
               const double* ptol, double* base, int32_t* res, int32_t* status) {
  *status = 0;
  // Only the count is reset, so a table that already has room is used again.
  res[kCount] = 0;
  // The result list, kept from one cut to the next.
  static std::vector<double> r;
  if (general_cut(line, p1, *t1p, *t2p, points, seg_box, holes, block, *face, *ptol, base, r, status) != 0) return 1;
  for (double u : r)
    if (!push_real(base, res, 20, u)) return fail_icod(status, 36, 1, "VSHBNC");
  return 0;
}
