// How far the shell's offset surfaces must be extended: across each edge
// of every copy whose offsets must overlap to be intersected, around its
// two end vertices, and the lengths kept per edge end for the bisector
// step.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovfeatures.h"
#include "kovmaths_tables.h"
#include "kovpending.h"
#include "kovtopology.h"
#include "kovtopology_shell.h"
#include "shell_internal.h"

using namespace kov::feat;
namespace sh = kov::feat::shell;

namespace {

constexpr int32_t kBadTopology = 161;
constexpr double kPi = 3.14159265358979323846;

// A composite element of type 232 is judged by its subtype. An element that can't be read counts
// as not plane, so callers treat its support as a general surface.
bool on_plane(int32_t support) {
  int32_t element = 0, st = 0, type = 0, subtype = 0;
  if (giucnz(&support, &element, &st) != 0) return false;
  lectyp(&element, &type, &subtype);
  return (type == 232 ? subtype : type) == 4;
}

// Grows a table on `data` to hold n elements (by `extra` more when full).
bool hold(int32_t* d, int32_t n, int32_t extra, int32_t* status) {
  // n is the total number of elements the table must hold, not the number to be added. Callers
  // check this before they write past the count, because a write at count + 1 needs that room to
  // exist already.
  return n <= d[wt::kCapacity] || sorall(data, d, &n, &extra, status) == 0;
}

}  // namespace

// Raises the extension amounts of the groups on both sides of one edge. k is the solid's edge,
// which gives the angle and sense, and c is its copy, which gives the faces, groups and supports.
// The amounts come from woleea where there is a copied face on the other side, and from wolexb
// where there is none.
int32_t shlexa(const int32_t* k, const int32_t* c, int32_t* groups, const int32_t* N, const double* thickness,
               const int32_t* signs, double* extensions, int32_t* status) {
  *status = 0;
  const char* tag = "SHLEXA;";
  const int32_t F0 = sh::state().saved[sh::kFaces], nf = count_of(blk::kFace);
  const double tol3 = tolerance(3);
  struct Side {
    int32_t edge = 0, face = 0, group = 0, support = 0;
    bool plane = false;
    double t = 0.0;
  } side[2];
  side[0].edge = *c, side[1].edge = get(blk::kEdge, *c, edge_at::kPartner);
  for (Side& s : side) {
    s.face = in_table(blk::kEdge, s.edge) ? get(blk::kEdge, s.edge, edge_at::kFace) : -1;
    // Faces up to F0 belong to the solid and not to the copy. A side with such a face, or with
    // none, gets -1 and so sends the opposite side to the wolexb branch below.
    if (s.face <= F0 || s.face > nf) {
      s.face = -1;
      continue;
    }
    s.group = signs[4 * (s.face - F0 - 1) + 3];
    // A face of the copy without a valid group gets no amounts of its own. Its face number stays
    // positive, though, so the opposite side still goes through woleea, with a thickness of 0 for
    // this one.
    if (s.group < 1 || s.group > *N) {
      s.group = 0;
      continue;
    }
    const int32_t* G = &groups[5 * (s.group - 1)];
    s.support = G[1];
    s.plane = on_plane(s.support);
    // Thickness indices count from 1, and 0 means the face has no offset. Index 3 reads
    // thickness[2].
    s.t = G[0] > 0 ? thickness[G[0] - 1] : 0.0;
  }
  double alpha = 0.0;
  if (!(side[0].plane && side[1].plane) && side[0].face > 0 && side[1].face > 0) {
    const int32_t kp = get(blk::kEdge, *k, edge_at::kPartner);
    const int32_t f1 = get(blk::kEdge, *k, edge_at::kFace), f2 = in_table(blk::kEdge, kp) ? get(blk::kEdge, kp, edge_at::kFace) : 0;
    const int32_t o1 = in_table(blk::kFace, f1) ? get<int16_t>(blk::kFace, f1, face_at::kOrientation) : 1;
    const int32_t o2 = in_table(blk::kFace, f2) ? get<int16_t>(blk::kFace, f2, face_at::kOrientation) : 1;
    // Each thickness is taken with its solid face's orientation, so that the two can be added. The
    // sign of the sum chooses whether the angle is drawn towards +pi or -pi, and a sum of exactly
    // 0 goes to +pi.
    const double X = o1 * side[0].t + o2 * side[1].t, q = X >= 0.0 ? 1.0 : -1.0;
    // The distance from q * pi shrinks to five sixths. With q = 1, a positive unit sense and a
    // stored angle of pi/2, the result is pi - (pi/2)/1.2, about 0.583 pi. The stored angle is the
    // one shlvif wrote on the solid's edge, so shlvif has to run first.
    alpha = get<int16_t>(blk::kEdge, *k, edge_at::kSense) * (q * kPi + (get<double>(blk::kEdge, *k, edge_at::kAngle) - q * kPi) / 1.2);
    // Each reversed face turns the angle by half a revolution. From 0.583 pi, one reversed face
    // gives 1.583 pi, which the last step brings back to -0.417 pi. Two reversed faces bring it
    // back to 0.583 pi.
    if (o1 < 0) alpha += kPi;
    if (o2 < 0) alpha += kPi;
    if (alpha > kPi) alpha -= 2 * kPi;
  }
  for (int i = 0; i < 2; ++i) {
    const Side& s = side[i];
    const Side& other = side[1 - i];
    if (s.group != 0 && !s.plane) {
      // The start value is the same -tol3 that shlexl puts in the whole table, so a side for which
      // no amount is found can't raise its group's row.
      double amounts[4] = {-tol3, -tol3, -tol3, -tol3};
      unsigned char box[40] = {};
      int32_t st = 0;
      if (isgluv(&groups[5 * (s.group - 1) + 2], box, &st) != 0) return kov::fail(status, st, 3, tag);
      const int32_t element = get(blk::kEdge, s.edge, edge_at::kOldId);
      if (element == 0) return kov::fail(status, kBadTopology, 1, tag);
      const int32_t three = 3;
      if (other.face > 0) {
        if (woleea(&element, &s.t, &other.t, &three, &alpha, box, amounts, &st) != 0) return kov::fail(status, st, 2, tag);
      } else {
        const int32_t l = get(blk::kEdge, s.edge, edge_at::kLoop);
        // An edge without a loop in the table counts as lying in a loop of positive sense. The
        // sign passed on is therefore that of the edge's sense corrected by its loop's sense.
        const int32_t ls = in_table(blk::kLoop, l) ? get<int16_t>(blk::kLoop, l, loop_at::kSense) : 1;
        const int32_t number = i + 1, sign = get<int16_t>(blk::kEdge, s.edge, edge_at::kSense) * ls > 0 ? 1 : -1;
        if (wolexb(&number, &sign, &element, &three, box, amounts, &st) != 0) return kov::fail(status, st, 4, tag);
      }
      double* row = extensions + 4 * (s.group - 1);
      // One group can cover several faces and many edges, so its row keeps the largest demand met
      // on each of the four sides. Overwriting instead would make the result depend on the order
      // of the edges.
      for (int j = 0; j < 4; ++j) row[j] = std::max(row[j], amounts[j]);
    }
    // The second side sees the same edge from across, hence with the opposite angle. The change
    // stands outside the test above, so it also happens when the first side was plane or had no
    // group.
    alpha = -alpha;
  }
  return 0;
}

// Records how far an edge must reach at one end because its vertex moves by offset. triples holds
// an edge number followed by two positions in lengths, one for each end, where 0 means no length
// yet. For edge 40 of positive sense with partner 41 and empty tables, triples becomes 40, 0, 1,
// 41, 2, 0 and lengths gets two entries.
int32_t shlxab(int32_t* classes, const int32_t* edge, const double* normal, const double* offset, int32_t* triples,
               int32_t* lengths, int32_t* status) {
  *status = 0;
  const char* tag = "SHLXAB;";
  const int32_t E0 = sh::state().saved[sh::kEdges], ne = count_of(blk::kEdge), first = sh::state().geometry[0];
  if (*edge <= E0 || *edge > ne) return 0;
  const int32_t c = classes[3 * (*edge - E0 - 1)];
  // Class 3 edges qualify in every case, classes 2 and 5 only when the first geometry word is 2.
  // The rest return without an entry and without an error.
  if (!(c == 3 || (first == 2 && (c == 2 || c == 5)))) return 0;
  const double tol1 = tolerance(1), tol2 = tolerance(2), tol3 = tolerance(3);
  // Just the part of the movement along the normal counts. A vertex that slides within the surface
  // gives 0 and leaves no entry.
  const double d = normal[0] * offset[0] + normal[1] * offset[1] + normal[2] * offset[2];
  if (d <= tol2 || d == tol3) return 0;
  // The recorded length is kept between 10 * tol1 and tol3: shorter movements are raised to the
  // lower limit and longer ones are cut to the upper.
  const double length = d <= 10 * tol1 ? 10 * tol1 : d < tol3 ? d : tol3;
  const int32_t p = get(blk::kEdge, *edge, edge_at::kPartner);
  const int16_t sense = get<int16_t>(blk::kEdge, *edge, edge_at::kSense);
  struct Use {
    int32_t edge, slot;
  };
  // The slot is the end that this use reaches: 2 for a sense of zero or more, otherwise 1. The
  // partner runs the other way, so the same vertex is its opposite slot.
  std::vector<Use> uses{{*edge, sense >= 0 ? 2 : 1}};
  if (in_table(blk::kEdge, p) && get(blk::kEdge, p, edge_at::kSupport) > 0) uses.push_back({p, sense >= 0 ? 1 : 2});
  for (const Use& u : uses) {
    int32_t at = 0, st = 0;
    for (int32_t k = 1; k + 2 <= triples[wt::kCount] && at == 0; k += 3)
      if (int_at(data, triples, k) == u.edge) at = k;
    if (at == 0) {
      // Room for the whole triple is made before its first number is written, and the count rises
      // after the third, so the count covers complete triples.
      if (!hold(triples, triples[wt::kCount] + 3, 30, &st)) return kov::fail(status, st, 1, tag);
      at = triples[wt::kCount] + 1;
      set_int_at(data, triples, at, u.edge);
      set_int_at(data, triples, at + 1, 0);
      set_int_at(data, triples, at + 2, 0);
      triples[wt::kCount] += 3;
    }
    int32_t slot = int_at(data, triples, at + u.slot);
    if (slot == 0) {
      if (!hold(lengths, lengths[wt::kCount] + 1, 10, &st)) return kov::fail(status, st, 2, tag);
      slot = ++lengths[wt::kCount];
      set_item_at(data, lengths, slot, 0.0);
      set_int_at(data, triples, at + u.slot, slot);
    }
    // A negative position can't come from the code above, which stores positions from 1 upwards,
    // so it is reported as damaged topology.
    if (slot < 1) return kov::fail(status, kBadTopology, 3, tag);
    // Several sectors around a vertex can ask for the same edge end. The longest request is kept,
    // and the 0.0 put in a new entry gives the first one something to compare with.
    set_item_at(data, lengths, slot, std::max(item_at(data, lengths, slot), length));
  }
  return 0;
}

// Fills the extension table for all layers. For each usable pair of edges of the solid it takes
// the copy's edge, lets shlexa handle the edge itself and then shlexv its two ends. Vertices are
// shared by several edges, so signs on the solid's vertex fields record which ends have been
// handled.
int32_t shlexl(int32_t* classes, const int32_t* signs, const double* thickness, int32_t* groups, const int32_t* N,
               double* extensions, int32_t* failures, int32_t* triples, int32_t* lengths, int32_t* status) {
  *status = 0;
  const char* tag = "SHLEXL;";
  const sh::State& state = sh::state();
  const int32_t E0 = state.saved[sh::kEdges], F0 = state.saved[sh::kFaces], ne = count_of(blk::kEdge);
  const int32_t nf = count_of(blk::kFace), first = state.geometry[0];
  // The third word of a class row collects the end bits that shlexv sets with an or. It has to
  // start from 0, or bits left by earlier content would look like handled ends.
  for (int32_t e = E0 + 1; e <= ne; ++e) classes[3 * (e - E0 - 1) + 2] = 0;
  // A negative amount means no extension asked for. shlmjp later turns any amount still below 0
  // into 0.
  for (int32_t k = 0; k < 4 * *N; ++k) extensions[k] = -tolerance(3);
  auto index_of = [&](int32_t e) {
    const int32_t f = in_table(blk::kEdge, e) ? get(blk::kEdge, e, edge_at::kFace) : 0;
    return f > F0 && f <= nf ? signs[4 * (f - F0 - 1)] : 0;
  };
  int32_t step = 0;
  for (int32_t L = 1; L <= state.layers && step == 0; ++L) {
    for (int32_t k = 1; k <= E0; ++k) {
      put<int16_t>(blk::kEdge, k, edge_at::kMark, 0);
      // Negative means still to be handled, and shlexv makes the field positive as it passes. This
      // is repeated for each layer, because every layer has copies of the same vertices. Taking
      // the absolute value first makes it harmless that some fields are negative already.
      if (get(blk::kEdge, k, edge_at::kNext) > 0)
        for (int32_t at : {edge_at::kStart, edge_at::kEnd}) put(blk::kEdge, k, at, -std::abs(get(blk::kEdge, k, at)));
    }
    for (int32_t k = 1; k <= E0 && step == 0; ++k) {
      // An edge is passed over when its mark is set, which happens once its partner has been
      // visited. An edge with a negative support is visited whatever its mark says.
      if (!(get(blk::kEdge, k, edge_at::kSupport) < 0 || get<int16_t>(blk::kEdge, k, edge_at::kMark) == 0)) continue;
      const int32_t kind = 3, zero = 0;
      int32_t unique = 0;
      const int32_t c = shlcnv(&kind, &k, &L, &zero, &unique);
      const int32_t p = c > 0 ? get(blk::kEdge, c, edge_at::kPartner) : 0;
      const int32_t cls = c > E0 && c <= ne ? classes[3 * (c - E0 - 1)] : 0;
      // Both uses of the copied edge must be in use, and at least one of their faces needs a
      // thickness index. Class 4 is left out altogether, and class 2 is taken only when the first
      // geometry word is 2.
      if (c > 0 && get(blk::kEdge, c, edge_at::kNext) > 0 && in_table(blk::kEdge, p) && get(blk::kEdge, p, edge_at::kNext) > 0 &&
          (cls != 2 || first == 2) && cls != 4 && (index_of(c) != 0 || index_of(p) != 0)) {
        int32_t st = 0;
        const int32_t one = 1, two = 2;
        if (shlexa(&k, &c, groups, N, thickness, signs, extensions, &st) != 0) step = 1;
        else if (shlexv(&c, &one, groups, N, thickness, signs, &L, classes, extensions, failures, triples, lengths, &st) != 0)
          step = 2;
        else if (shlexv(&c, &two, groups, N, thickness, signs, &L, classes, extensions, failures, triples, lengths, &st) != 0)
          step = 3;
        if (step != 0) *status = st;
      }
      // The pair is marked even when the copied edge was left out above, so its second half is not
      // examined again in this layer.
      put<int16_t>(blk::kEdge, k, edge_at::kMark, 1);
      const int32_t kp = get(blk::kEdge, k, edge_at::kPartner);
      if (in_table(blk::kEdge, kp)) put<int16_t>(blk::kEdge, kp, edge_at::kMark, 1);
    }
    // The vertex fields of the solid's edges given back their sign.
    for (int32_t k = 1; k <= E0; ++k) {
      // This loop also runs when a step has failed, so the temporary signs don't outlive the call.
      // The sign follows the edge's support: the fields of an edge with a negative support end
      // negative, the others positive, whatever shlexv left there.
      if (get(blk::kEdge, k, edge_at::kNext) <= 0) continue;
      const bool negative = get(blk::kEdge, k, edge_at::kSupport) < 0;
      for (int32_t at : {edge_at::kStart, edge_at::kEnd}) {
        const int32_t v = std::abs(get(blk::kEdge, k, at));
        put(blk::kEdge, k, at, negative ? -v : v);
      }
    }
  }
  if (step != 0) return kov::fail(status, *status, step, tag);
  return 0;
}

// ------------------------------------------------------------------ shlexv

namespace {

// One face use around a vertex: its edge, group (0 none, -1 marked as
// degenerate), support, point on the support, normal and second vector.
struct Sector {
  int32_t edge = 0, group = 0, support = 0;
  bool plane = false;
  double point[3] = {}, normal[3] = {}, second[3] = {};
};

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

// Handles one end of copied edge c, end 1 or 2 by e. It first collects the faces around the
// vertex, then works out the moved vertex from each triple of neighbouring sectors and raises the
// extension rows and edge-end lengths to suit. Finally it marks the smooth edges that must be
// carried on. The layer argument is not read.
int32_t shlexv(const int32_t* c, const int32_t* e, int32_t* groups, const int32_t* N, const double* thickness,
               const int32_t* signs, const int32_t*, int32_t* classes, double* extensions, int32_t* failures,
               int32_t* triples, int32_t* lengths, int32_t* status) {
  *status = 0;
  const char* tag = "SHLEXV;";
  const int32_t E0 = sh::state().saved[sh::kEdges], F0 = sh::state().saved[sh::kFaces];
  const int32_t ne = count_of(blk::kEdge), nf = count_of(blk::kFace), nv = count_of(blk::kVertex);
  const double tol2 = tolerance(2), tol3 = tolerance(3), tol4 = tolerance(4);
  constexpr int32_t kNoCounterpart = 89, kDegenerate = 23, kUnread = 100;
  auto base = [](int32_t edge) {
    const int32_t kind = 3, zero = 0;
    int32_t unique = 0;
    // With layer 0 shlcnv leads from the copy back to the solid. An answer that is not unique is
    // treated like none, and callers then stop with an error.
    const int32_t o = shlcnv(&kind, &edge, &zero, &zero, &unique);
    return unique == 1 ? o : 0;
  };
  // The vertex field of an edge at the end its use reaches (end 2 for a
  // positive sense).
  auto field = [](bool end) { return end ? edge_at::kEnd : edge_at::kStart; };
  if (!in_table(blk::kEdge, *c)) return kov::fail(status, kBadTopology, 7, tag);
  const int32_t o = base(*c);
  if (o == 0) return kov::fail(status, kNoCounterpart, 8, tag);
  const bool positive = get<int16_t>(blk::kEdge, *c, edge_at::kSense) > 0;
  // For a positive sense, e = 1 picks the start field and e = 2 the end field. For a negative
  // sense the two are exchanged.
  const int32_t at = field(positive != (*e == 1));
  const int32_t mark = get(blk::kEdge, o, at);
  // A positive field means that an earlier edge at this vertex has already done the work, so this
  // is a normal return. Zero means there is no vertex at all, which is an error.
  if (mark > 0) return 0;
  if (mark == 0) return kov::fail(status, kBadTopology, 7, tag);
  const int32_t v = -mark;

  // The sectors around the vertex: from c (or its partner for the start),
  // each time to the partner of the next edge of the loop.
  std::vector<Sector> sectors;
  // The walk needs a use that runs into the vertex. For end 2 that is c, and for end 1 its
  // partner, which runs the other way.
  const int32_t start = *e == 2 ? *c : get(blk::kEdge, *c, edge_at::kPartner);
  int32_t u = start;
  for (int32_t guard = 0;; ++guard) {
    // A sound ring closes within the number of edges. The counter stops a broken ring, one that
    // never comes back to its start, from looping for ever.
    if (guard > ne || !in_table(blk::kEdge, u)) return kov::fail(status, kBadTopology, 10, tag);
    Sector s;
    s.edge = u;
    const int32_t oc = base(u);
    if (oc == 0) return kov::fail(status, kNoCounterpart, 19, tag);
    const int32_t f = get(blk::kEdge, u, edge_at::kFace);
    int32_t from = oc;
    if (f > F0 && f <= nf) {
      s.group = signs[4 * (f - F0 - 1) + 3];
      // shliop gives -1 to a copied face without a support. Such a face can't take part here, so
      // the whole call fails rather than guessing a surface.
      if (s.group == -1) return kov::fail(status, kNoCounterpart, 9, tag);
      if (s.group < 1 || s.group > *N) return kov::fail(status, kBadTopology, 9, tag);
      s.support = groups[5 * (s.group - 1) + 1];
    } else {
      // A use without face of the copy: the support of the base edge's
      // partner, no group.
      from = get(blk::kEdge, oc, edge_at::kPartner);
      const int32_t r = in_table(blk::kEdge, from) ? get(blk::kEdge, from, edge_at::kSupport) : 0;
      s.support = in_table(blk::kSupport, r) ? get(blk::kSupport, r, support_at::kId) : 0;
    }
    int32_t element = 0, st = 0, address = 0, length = 0;
    const int32_t two = 2;
    if (giucnz(&s.support, &element, &st) != 0) return kov::fail(status, st, 11, tag);
    if (adres1(&element, &two, &address, &length) != 0) return kov::fail(status, kUnread, 12, tag);
    s.plane = on_plane(s.support);
    // The vertex of the use, marked by the extension step: made handled,
    // on the base edge and on its partner.
    if (!in_table(blk::kEdge, from)) return kov::fail(status, kNoCounterpart, 13, tag);
    const int32_t vf = field(get<int16_t>(blk::kEdge, u, edge_at::kSense) > 0);
    const int32_t w = get(blk::kEdge, from, vf);
    // Each use around the vertex must still carry its negative mark. Meeting a handled one during
    // a fresh walk means the ring and the marks disagree.
    if (w >= 0) return kov::fail(status, kNoCounterpart, 13, tag);
    put(blk::kEdge, from, vf, -w);
    const int32_t fp = get(blk::kEdge, from, edge_at::kPartner);
    // The partner's field is negated as well, so that both halves of the solid's edge agree. It is
    // a plain change of sign: doing it twice for one pair would make the end look unhandled again.
    if (in_table(blk::kEdge, fp)) put(blk::kEdge, fp, vf, -get(blk::kEdge, fp, vf));
    if (-w > nv) return kov::fail(status, kBadTopology, 14, tag);
    const int32_t point = get(blk::kVertex, -w, vertex_at::kPoint);
    int32_t patch[2] = {};
    double uv[2] = {};
    if (isgrex(&point, &s.support, patch, uv, &st) != 0) return kov::fail(status, st, 14, tag);
    // A sector with a group asks for code 6, which fills a second vector after the normal. One
    // without a group asks for code 2 and takes its second vector from woxbsk instead.
    const int32_t one = 1, at_point = 33, code = s.group != 0 ? 6 : 2;
    double values[9] = {};
    if (isgeva(&s.support, &one, &point, &at_point, values, &st) != 0) return kov::fail(status, st, 15, tag);
    std::memcpy(s.point, values, sizeof s.point);
    if (isgeva(&s.support, &one, &point, &code, values, &st) != 0) return kov::fail(status, st, 17, tag);
    std::memcpy(s.normal, values + 3, sizeof s.normal);
    if (s.group != 0) {
      std::memcpy(s.second, values + 6, sizeof s.second);
    } else if (woxbsk(&u, &s.support, patch, uv, s.second, &st) != 0) {
      return kov::fail(status, st, 20, tag);
    }
    if (dot3(s.normal, s.normal) <= 1.0e-12) return kov::fail(status, kDegenerate, 1, tag);
    // The limit is on the squared length, so it corresponds to a length of 1.0e-6. The sector
    // stays in the list, marked -1, because its neighbours must still see that something lies
    // between them.
    if (s.group != 0 && dot3(s.second, s.second) <= 1.0e-12) s.group = -1;
    sectors.push_back(s);
    const int32_t next = get(blk::kEdge, u, edge_at::kNext);
    if (!in_table(blk::kEdge, next)) return kov::fail(status, kBadTopology, 10, tag);
    // Going to the next edge of the loop and across to its partner enters the neighbouring face.
    // The walk is complete when it is back at the first use.
    u = get(blk::kEdge, next, edge_at::kPartner);
    if (u == start) break;
  }
  const int32_t n = static_cast<int32_t>(sectors.size());
  auto class_of = [&](int32_t edge) { return edge > E0 && edge <= ne ? classes[3 * (edge - E0 - 1)] : 0; };
  auto thickness_of = [&](const Sector& s) {
    if (s.group < 1) return 0.0;
    const int32_t t = groups[5 * (s.group - 1)];
    return t > 0 ? thickness[t - 1] : 0.0;
  };

  // The moved vertex seen from each sector and its two neighbours.
  for (int32_t i = 0; i < n; ++i) {
    if (sectors[i].group == -1) continue;
    // The indices wrap round, so with four sectors the first one sees 3, 0 and 1. With two
    // sectors, both neighbours are the same one.
    const int32_t ids[3] = {(i + n - 1) % n, i, (i + 1) % n};
    double D[3][3], t[3];
    bool degenerate[3] = {};
    for (int k = 0; k < 3; ++k) {
      const Sector& s = sectors[ids[k]];
      std::memcpy(D[k], s.second, sizeof D[k]);
      if (s.group == -1) {
        t[k] = 0.0, degenerate[k] = true;
      } else if (s.group == 0) {
        // A sector without a group has no thickness. The length of its second vector serves as its
        // distance instead, and a negligible one counts as degenerate with distance 0.
        const double l2 = dot3(s.second, s.second);
        degenerate[k] = l2 <= tol4;
        t[k] = degenerate[k] ? 0.0 : std::sqrt(l2);
      } else {
        t[k] = thickness_of(s);
      }
    }
    bool crossed = true;
    for (int k = 0; k < 3 && crossed; ++k) {
      if (!degenerate[k]) continue;
      // A missing direction is replaced by the unit vector perpendicular to the other two; for the
      // middle sector that is D[2] x D[0]. If those two are nearly parallel there is no such
      // vector, and this triple is given up.
      const double* a = D[(k + 1) % 3];
      const double* b = D[(k + 2) % 3];
      const double x[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
      const double l2 = dot3(x, x);
      if (l2 <= tol4) {
        crossed = false;
        break;
      }
      for (int j = 0; j < 3; ++j) D[k][j] = x[j] / std::sqrt(l2);
    }
    // Across a smooth edge whose offsets continue each other the two
    // directions are made one.
    for (int pair = 0; pair < 2 && crossed; ++pair) {
      const int a = pair, b = pair + 1;
      if (class_of(sectors[ids[b]].edge) != 2) continue;
      const double tt = t[a] * t[b];
      // Opposed means that the two thicknesses differ in sign. When their product is too small to
      // tell, the directions decide. With directions (0, 0, 1) and (0, 0.2, -1), opposed, the
      // common one is (0, 0.1, -1), and the first sector gets its negative.
      const bool opposed = std::fabs(tt) > 1.0e-12 ? tt < 0 : dot3(D[a], D[b]) < 0;
      for (int j = 0; j < 3; ++j) {
        const double m = opposed ? (D[b][j] - D[a][j]) * 0.5 : (D[b][j] + D[a][j]) * 0.5;
        D[b][j] = m;
        D[a][j] = opposed ? -m : m;
      }
    }
    double offsets[9] = {};
    bool answered = false, cleared = false;
    if (crossed) {
      double flat[9];
      for (int k = 0; k < 3; ++k) std::memcpy(flat + 3 * k, D[k], sizeof D[k]);
      int32_t st = 0;
      // No solution here is not an error of the call. The offsets become zero, the vertex goes
      // into failures and the loop moves on to the next sector.
      if (wovexa(flat, sectors[ids[1]].normal, sectors[ids[2]].normal, t, offsets, &st) != 0 || st != 0) {
        for (double& x : offsets) x = 0.0;
      } else {
        answered = true;
      }
      const double limit = 0.5 * tol3;
      for (int k = 0; k < 3; ++k)
        if (dot3(offsets + 3 * k, offsets + 3 * k) >= limit * limit) {
          for (int j = 0; j < 3; ++j) offsets[3 * k + j] = 0.0;
          cleared = true;
        }
      if (!answered || cleared) {
        int32_t st2 = 0;
        if (!sh::append_int(failures, v, &st2)) return kov::fail(status, st2, 2, tag);
      }
    }
    if (!answered) continue;
    // A neighbour marked as degenerate ends the vertex here.
    if (sectors[ids[0]].group == -1 || sectors[ids[2]].group == -1) {
      // This is reported as step 21 while status stays 0. Returning here leaves out the remaining
      // sectors and also the marking of edge ends at the bottom.
      int32_t step = 21;
      bftier(&step, tag, static_cast<int32_t>(strnlen(tag, 8)));
      return 0;
    }
    for (int k = 0; k < 3; ++k) {
      const Sector& s = sectors[ids[k]];
      int32_t st = 0;
      // The length is recorded for all three sectors, before the test for groups and planes, since
      // a plane face's edges need their lengths too.
      if (shlxab(classes, &s.edge, s.normal, offsets + 3 * k, triples, lengths, &st) != 0)
        return kov::fail(status, st, 22, tag);
      if (s.group < 1 || s.plane) continue;
      unsigned char box[40] = {};
      if (isgluv(&groups[5 * (s.group - 1) + 2], box, &st) != 0) return kov::fail(status, st, 5, tag);
      double amounts[4] = {-tol3, -tol3, -tol3, -tol3};
      if (wolexs(&s.support, box, &s.point[0], &s.point[1], offsets + 3 * k, amounts, &st) != 0)
        return kov::fail(status, st, 6, tag);
      double* row = extensions + 4 * (s.group - 1);
      for (int j = 0; j < 4; ++j) row[j] = std::max(row[j], amounts[j]);
    }
  }

  // The ends of edges along which an offset must be carried on.
  for (int32_t i = 0; i < n; ++i) {
    const Sector& si = sectors[i];
    const int32_t cls = class_of(si.edge);
    if (cls != 2 && cls != 4) continue;
    // Bit 1 stands for the first end and bit 2 for the second, chosen by the sense of the use. A
    // mark of 3 therefore means that both ends are carried on.
    const int32_t bit = get<int16_t>(blk::kEdge, si.edge, edge_at::kSense) < 1 ? 1 : 2;
    int32_t* marks = &classes[3 * (si.edge - E0 - 1) + 2];
    if ((*marks & bit) != 0) continue;
    const double ti = thickness_of(si);
    bool called = false;
    for (int32_t j = 0; j < n && !called; ++j) {
      const Sector& sj = sectors[j];
      const double tj = thickness_of(sj);
      if (sj.group < 1 || tj == 0.0) continue;
      const double across = dot3(sj.second, si.normal) * tj, along = dot3(sj.second, si.second) * ti;
      called = across > tol2 || (ti != 0.0 && (std::fabs(tj) <= std::fabs(along) || tj * along < 0));
    }
    if (!called) continue;
    *marks |= bit;
    const int32_t p = get(blk::kEdge, si.edge, edge_at::kPartner);
    // The partner gets the same bit, so the answer does not depend on which half of the edge is
    // looked at later.
    if (p > E0 && p <= ne) classes[3 * (p - E0 - 1) + 2] |= bit;
  }
  return 0;
}
