// The vertex solutions of the shell's offset groups: the places where a
// face turns back on itself along a parameter direction of its support
// (two consecutive iso-parameter edges running in opposite senses), the
// solution at each such vertex, its verification, and the classes of the
// edges that waited for it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "kovpending.h"
#include "kovtopology.h"
#include "kovtopology_shell.h"
#include "shell_internal.h"

using namespace kov::feat;
namespace sh = kov::feat::shell;

namespace {

constexpr int32_t kBadTopology = 161;

// Asks shlcnv, with kind 3 for edges, for the base edge behind e. Callers refuse both a result of
// 0 and an answer that is not unique, since the turn test needs one definite edge.
int32_t base_edge(int32_t e, bool* unique) {
  const int32_t kind = 3, zero = 0;
  int32_t u = 0;
  const int32_t c = shlcnv(&kind, &e, &zero, &zero, &u);
  *unique = u == 1;
  return c;
}

// Positions count from 1: with 5 integers present, a row of 5 goes to 6 through 10 and the count
// becomes 10. The count moves last, so a failed growth leaves the table's contents as they were.
bool append_row(int32_t* d, const int32_t* values, int32_t n, int32_t* status) {
  const int32_t want = d[wt::kCount] + n, zero = 0;
  if (want > d[wt::kCapacity] && sorall(data, d, &want, &zero, status) != 0) return false;
  for (int32_t k = 0; k < n; ++k) set_int_at(data, d, d[wt::kCount] + 1 + k, values[k]);
  d[wt::kCount] = want;
  return true;
}

}  // namespace

// Collects the turning vertices of one face as rows of five integers in candidates, then marks
// with class 5 the sharp edges of those rows that must wait for a solution. The return value is 0
// even on failure; status carries the error.
int32_t shlsdf(const int32_t* face, const double* thickness, int32_t* classes, const int32_t* group, int32_t* groups,
               void*, int32_t* candidates, int32_t* status) {
  *status = 0;
  const char* tag = "SHLSDF; ";
  // The diagnostic packs status and step together: status 161 at step 8 gives 161008.
  auto fail = [&](int32_t st, int32_t step) { return kov::fail(status, st, step + 1000 * st, tag), 0; };
  const int32_t g = *group, f = *face, ne = count_of(blk::kEdge), E0 = sh::state().saved[sh::kEdges];
  if (groups[5 * (g - 1)] <= 0) return 0;  // only groups that are offset
  // Class rows are three words each and start at the edge after E0, so with E0 = 100 edge 102 owns
  // words 3 to 5. Edges outside the added range have no row and give null, which callers must
  // test.
  auto row_of = [&](int32_t e) { return e > E0 && e <= ne ? &classes[3 * (e - E0 - 1)] : nullptr; };
  // The table is shared by the faces handled before this one, so the first new row is remembered
  // and the edge test below leaves older rows alone.
  const int32_t first_added = candidates[wt::kCount] / 5 + 1;
  std::vector<int32_t> edges;
  int32_t walked = 0;
  for (int32_t l = get(blk::kFace, f, face_at::kLoop); l > 0 && l <= count_of(blk::kLoop); l = get(blk::kLoop, l, loop_at::kNext)) {
    const int32_t start = get(blk::kLoop, l, loop_at::kEdge);
    for (int32_t e = start; e >= 1 && e <= ne;) {
      // The count runs over all loops of the face and cannot exceed the number of edges, so a next
      // chain that never comes back to its start ends as bad topology instead of running forever.
      if (++walked > ne) return fail(kBadTopology, 8);
      edges.push_back(e);
      e = get(blk::kEdge, e, edge_at::kNext);
      if (e == start) break;
    }
  }
  for (int32_t e : edges) {
    const int32_t* we = row_of(e);
    const int32_t n = get(blk::kEdge, e, edge_at::kNext);
    const int32_t* wn = row_of(n);
    // Both edges must be added ones and carry the same nonzero direction code; otherwise they do
    // not run along one parameter direction and cannot form a turn.
    if (we == nullptr || wn == nullptr || we[1] == 0 || wn[1] != we[1]) continue;
    const int32_t code = we[1];
    bool u1 = false, u2 = false;
    const int32_t e0 = base_edge(e, &u1), m0 = base_edge(n, &u2);
    if (e0 == 0 || !u1) return fail(kBadTopology, 2);
    if (m0 == 0 || !u2) return fail(kBadTopology, 3);
    // s tells whether the base edges follow each other in the same order as the added ones (1) or
    // in the reverse order (-1). Base edges that are not neighbours are refused.
    int32_t s = 0;
    if (get(blk::kEdge, e0, edge_at::kNext) == m0) s = 1;
    else if (get(blk::kEdge, m0, edge_at::kNext) == e0) s = -1;
    else return fail(kBadTopology, 4);
    const int32_t sense_e0 = get<int16_t>(blk::kEdge, e0, edge_at::kSense), sense_m0 = get<int16_t>(blk::kEdge, m0, edge_at::kSense);
    // The sign records which end of the edge is the shared vertex: positive for its end, negative
    // for its start. With s = 1 and both senses positive, e ends there and n starts there, giving
    // e and -n. shlsod relies on this to find the vertex.
    const int32_t first = sense_e0 * s > 0 ? e : -e, second = s * sense_m0 > 0 ? -n : n;
    // The span of each base edge along the direction of the code, in
    // global coordinates of the support (patch plus parameter).
    double span[2] = {};
    double start_end[2] = {};
    bool decreasing = false;
    int32_t k = 0;
    for (int32_t b : {e0, m0}) {
      const int32_t curve = get(blk::kEdge, b, edge_at::kCurve);
      if (curve < 1) return fail(kBadTopology, 5);
      int32_t words[2] = {}, st = 0;
      double range[2] = {};
      const int32_t lo = -1, hi = -2;
      if (isglcz(&curve, &lo, &hi, words, range, &st) != 0) return fail(st, 6);
      double at[2] = {};
      const int16_t sense = get<int16_t>(blk::kEdge, b, edge_at::kSense);
      for (int32_t j = 1; j <= 2; ++j) {
        // A negative sense swaps the two ends, so at[0] is where the edge is entered and at[1]
        // where it is left, and the span comes out signed.
        const int32_t endv = get(blk::kEdge, b, (sense < 0 ? 3 - j : j) == 1 ? edge_at::kStart : edge_at::kEnd);
        const int32_t point = in_table(blk::kVertex, endv) ? get(blk::kVertex, endv, vertex_at::kPoint) : 0;
        int32_t patch = 0;
        double t = 0.0;
        if (isgrex(&point, &curve, &patch, &t, &st) != 0) return fail(st, 11);
        double pu = 0, pv = 0;
        int32_t iu = 0, iv = 0;
        // A curve record that gives no surface coordinates would leave the
        // span 0 and the turn unseen: refused as the record it is.
        if (uvare(&words[0], &t, &patch, &pu, &pv, &iu, &iv) != 0) return fail(kBadTopology, 6);
        // Adding the patch number to the parameter makes positions comparable across patches:
        // patch 2 at 0.25 is 2.25. Code 1 measures along v, any other code along u.
        at[j - 1] = code == 1 ? iv + pv : iu + pu;
      }
      span[k] = at[1] - at[0];
      // Only the first curve is also measured over its own range, to learn whether the coordinate
      // falls along the curve itself, whatever the sense of the edge.
      if (k == 0) {
        for (int32_t j = 0; j < 2; ++j) {
          double pu = 0, pv = 0;
          int32_t iu = 0, iv = 0, patch = 1;
          if (uvare(&words[0], &range[j], &patch, &pu, &pv, &iu, &iv) != 0) return fail(kBadTopology, 6);
          start_end[j] = code == 1 ? iv + pv : iu + pu;
        }
        decreasing = start_end[1] < start_end[0];
      }
      ++k;
    }
    // Spans of 0.5 and -0.3 give a negative product and are a turn; equal directions or a zero
    // span are passed over.
    if (span[0] * span[1] >= 0.0) continue;
    // The vertex is the lowest point when the curve falls towards it at its end, or rises away
    // from it at its start.
    const bool minimum = (first > 0 && decreasing) || (first < 0 && !decreasing);
    // For codes 1 and 2 the side is distinct in each case: a minimum gives 2 for code 1 and 1 for
    // code 2, a maximum gives 4 and 3.
    const int32_t side = minimum ? 3 - code : 5 - code;
    // The last word is the solved mark, and 0 means the vertex still needs a solution.
    const int32_t record[5] = {g, first, second, side, 0};
    int32_t st = 0;
    if (!append_row(candidates, record, 5, &st)) return fail(st, 7);
  }
  // The sharp edges of the new candidates: do their offsets meet in the
  // special way that waits for the solution?
  const double t = std::fabs(*thickness), tol1 = tolerance(1);
  const int32_t sigma = *thickness < 0 ? -1 : 1;
  for (int32_t c = first_added; c <= candidates[wt::kCount] / 5; ++c)
    for (int32_t w = 2; w <= 3; ++w) {
      // The sign only names the end of the edge, so it is dropped before the class row is looked
      // up.
      const int32_t e = std::abs(int_at(data, candidates, 5 * (c - 1) + w));
      int32_t* we = row_of(e);
      if (we == nullptr || we[0] != 1) continue;
      const int32_t p = get(blk::kEdge, e, edge_at::kPartner);
      const int32_t s1 = get(blk::kEdge, e, edge_at::kOldId), s2 = in_table(blk::kEdge, p) ? get(blk::kEdge, p, edge_at::kOldId) : 0;
      const int32_t pf = in_table(blk::kEdge, p) ? get(blk::kEdge, p, edge_at::kFace) : 0;
      const int32_t o = in_table(blk::kFace, pf) ? get<int16_t>(blk::kFace, pf, face_at::kOrientation) : 1;
      // Each reversed face flips the sign once: a negative thickness with only the partner face
      // reversed gives 1, with neither or both reversed -1.
      const int32_t sign2 = sigma * (o < 0 ? -1 : 1) * (get<int16_t>(blk::kFace, f, face_at::kOrientation) < 0 ? -1 : 1);
      double angle = 0.0;
      int32_t answer = 0, st = 0;
      if (shlmvi(&s1, &s2, &t, &sigma, &sign2, &tol1, &angle, &answer, &st) != 0) return fail(st, 10);
      we[0] = answer == 2 ? 5 : 1;
      // The partner takes the same class, so that both halves of the edge are settled alike later.
      if (int32_t* wp = row_of(p)) wp[0] = we[0];
    }
  return 0;
}

// Runs the stages in a fixed order: collect candidates over the added faces, solve them, verify
// each solution, close the gaps, then settle the edges still waiting. Solution is indexed from
// base, while candidates and vertices are indexed from data, so the two must not be swapped.
int32_t shlsod(const int32_t* signs, int32_t* groups, int32_t* classes, const double* thickness, void* base,
               int32_t* solution, int32_t* vertices, int32_t* status) {
  *status = 0;
  const char* tag = "SHLSOD; ";
  auto fail = [&](int32_t st, int32_t step) { return kov::fail(status, st, step + 1000 * st, tag), 0; };
  const int32_t F0 = sh::state().saved[sh::kFaces], E0 = sh::state().saved[sh::kEdges];
  const int32_t nf = count_of(blk::kFace), ne = count_of(blk::kEdge);
  OwnTable candidates{wt::kIntegers}, reals{wt::kItems};
  int32_t st = 0;
  for (int32_t f = F0 + 1; f <= nf; ++f) {
    const int32_t g = signs[4 * (f - F0 - 1) + 3];
    if (g <= 0 || groups[5 * (g - 1) + 3] == 4) continue;
    // The thickness number counts from 1. A group without one passes 0.0, which has no effect
    // because shlsdf returns at once for such a group.
    const int32_t t = groups[5 * (g - 1)];
    const double value = t > 0 ? thickness[t - 1] : 0.0;
    if (shlsdf(&f, &value, classes, &g, groups, data, candidates.d, &st) != 0 || st != 0) return fail(st, 2);
  }
  const int32_t nc = candidates.count() / 5;
  for (int32_t c = 1; c <= nc; ++c) set_int_at(data, candidates.d, 5 * c, 0);
  // The search restarts at the first unsolved row after each call, so rows that shlsob marks
  // together with the one asked for are not solved again.
  for (;;) {
    int32_t next = 0;
    for (int32_t c = 1; c <= nc && next == 0; ++c)
      if (int_at(data, candidates.d, 5 * c) == 0) next = c;
    if (next == 0) break;
    if (shlsob(&next, candidates.d, signs, groups, classes, base, solution, &st) != 0 || st != 0) return fail(st, 3);
    // Without this test a row left at 0 would be picked again on each turn and the loop would not
    // end.
    if (int_at(data, candidates.d, 5 * next) == 0) return fail(kBadTopology, 3);  // the vertex was not solved
  }
  // Every solution verified by building its offset surface.
  bool cleared = false;
  for (int32_t k = 1; k + 2 <= solution[wt::kCount]; k += 3) {
    // Entries are triples whose first word is the group number. A zero is an empty entry, and a
    // negative number asks for the group's vertices to be listed below.
    const int32_t w1 = int_at(base, solution, k), G = std::abs(w1);
    if (G == 0) continue;
    int32_t record = int_at(base, solution, k + 1), kept = 0;
    if (shlsov(&groups[5 * (G - 1) + 1], &G, &record, candidates.d, &nc, signs, thickness, classes, reals.d, &kept, &st) != 0 ||
        st != 0)
      return fail(st, 4);
    // A rejected solution loses its record and its entity. A positive entry is also emptied for
    // removal, but a negative one stays in the table with its group number and a zero record.
    if (kept == 0) {
      int32_t handle = int_at(base, solution, k + 2);
      if (handle != 0) detes(&handle);
      set_int_at(base, solution, k + 1, 0);
      set_int_at(base, solution, k + 2, 0);
      if (w1 > 0) set_int_at(base, solution, k, 0), cleared = true;
    }
    if (w1 < 0) {
      set_int_at(base, solution, k, G);
      for (int32_t c = 1; c <= nc; ++c) {
        if (int_at(data, candidates.d, 5 * (c - 1) + 1) != G) continue;
        const int32_t a = int_at(data, candidates.d, 5 * (c - 1) + 2);
        const int32_t v = get(blk::kEdge, std::abs(a), a > 0 ? edge_at::kEnd : edge_at::kStart);
        const int32_t kind = 1, zero = 0;
        int32_t unique = 0;
        const int32_t solid = shlcnv(&kind, &v, &zero, &zero, &unique);
        if (solid == 0 || unique != 1) return fail(kBadTopology, 5);
        bool listed = false;
        // Candidates can lead back to the same base vertex, so the list is searched first and each
        // vertex is added once.
        for (int32_t i = 1; i <= vertices[wt::kCount] && !listed; ++i) listed = int_at(data, vertices, i) == solid;
        if (listed) continue;
        const int32_t want = vertices[wt::kCount] + 1, extra = 20;
        if (want > vertices[wt::kCapacity] && sorall(data, vertices, &want, &extra, &st) != 0) return fail(st, 6);
        set_int_at(data, vertices, want, solid);
        vertices[wt::kCount] = want;
      }
    }
  }
  // Triples move down in place, and the write position never passes the read position, so nothing
  // unread is lost. With the middle one of three emptied, the third moves from 7 to 4 and the
  // count becomes 6.
  if (cleared) {
    int32_t to = 1;
    for (int32_t k = 1; k + 2 <= solution[wt::kCount]; k += 3) {
      if (int_at(base, solution, k) == 0) continue;
      for (int32_t i = 0; i < 3; ++i) set_int_at(base, solution, to + i, int_at(base, solution, k + i));
      to += 3;
    }
    solution[wt::kCount] = to - 1;
  }
  // The edges that waited for the solutions.
  for (int32_t e = E0 + 1; e <= ne; ++e) {
    int32_t* w = &classes[3 * (e - E0 - 1)];
    // Class 5 is still present only where shlsov did not reach a verdict on the edge, for instance
    // because it gave up on the group earlier.
    if (w[0] != 5) continue;
    bool unique = false;
    const int32_t c = base_edge(e, &unique);
    if (c == 0 || !unique) return fail(kBadTopology, 7);
    // Where the base edge has convexity 0 the edge becomes class 3 and takes its convexity from
    // the angle, an angle of exactly 0 giving -1. Otherwise it goes back to class 1.
    if (get<int16_t>(blk::kEdge, c, edge_at::kConvexity) == 0) {
      w[0] = 3;
      put<int16_t>(blk::kEdge, e, edge_at::kConvexity,
                   static_cast<int16_t>(get<double>(blk::kEdge, e, edge_at::kAngle) <= 0.0 ? -1 : 1));
    } else {
      w[0] = 1;
    }
  }
  // This pass comes last because both shlsov and the loop above can turn edges into class 3. Those
  // still linked in a loop give up their curve.
  for (int32_t e = E0 + 1; e <= ne; ++e)
    if (classes[3 * (e - E0 - 1)] == 3 && get(blk::kEdge, e, edge_at::kNext) > 0) put(blk::kEdge, e, edge_at::kCurve, 0);
  return 0;
}

// ------------------------------------------------------------------ shlsov

int32_t shlsov(const int32_t* support, const int32_t* group, const int32_t* record, int32_t*, const int32_t*,
               const int32_t* signs, const double*, int32_t* classes, int32_t* reals, int32_t* kept, int32_t* status) {
  *status = 0;
  *kept = 0;
  const char* tag = "SHLSOV; ";
  auto fail = [&](int32_t st, int32_t step) {
    const int32_t diag = step + 1000 * st;
    *status = st;
    bftier(&diag, tag, 8);
    return 0;
  };
  const int32_t F0 = sh::state().saved[sh::kFaces], E0 = sh::state().saved[sh::kEdges];
  const int32_t nf = count_of(blk::kFace), ne = count_of(blk::kEdge);
  int32_t element = 0, st = 0;
  if (giucnz(support, &element, &st) != 0) return fail(st, 1);
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  if ((type == 232 ? subtype : type) != 5) return fail(kBadTopology, 2);
  int32_t address = 0, length = 0;
  const int32_t two = 2;
  if (adres1(&element, &two, &address, &length) != 0) return fail(kBadTopology, 3);
  // The offset surface of the group built with its solution record.
  int32_t words = 0;
  lonsrf(kov::shw::record(address), &words);
  const int32_t margin = 30;
  if (words > reals[wt::kCapacity] && sorall(data, reals, &words, &margin, &st) != 0) return fail(st, 4);
  int32_t offset = 0;
  if (wodstr(support, record, &offset, &st) != 0) return fail(st, 5);
  // The class goes to the edge and its partner together, skipping whichever lies outside the added
  // range and so has no row.
  auto set_class = [&](int32_t e, int32_t c) {
    for (int32_t x : {e, get(blk::kEdge, e, edge_at::kPartner)})
      if (x > E0 && x <= ne) classes[3 * (x - E0 - 1)] = c;
  };
  for (int32_t e = E0 + 1; e <= ne; ++e) {
    const int32_t f = get(blk::kEdge, e, edge_at::kFace);
    if (f <= F0 || f > nf || signs[4 * (f - F0 - 1) + 3] != *group) continue;
    if (get(blk::kEdge, e, edge_at::kNext) <= 0 || get(blk::kFace, f, face_at::kNext) < 0) continue;
    const int32_t cls = classes[3 * (e - E0 - 1)];
    if (cls == 4) continue;
    const int32_t kind = 3, zero = 0;
    int32_t unique = 0;
    const int32_t c = shlcnv(&kind, &e, &zero, &zero, &unique);
    if (c == 0 || unique != 1) return fail(kBadTopology, 11);
    // The curve of the base edge on the support, and its partner's.
    const int32_t m1 = -1, m2 = -2;
    int32_t cw[2] = {}, pw[2] = {};
    double range[2] = {};
    const int32_t curve = get(blk::kEdge, c, edge_at::kCurve);
    if (isglcz(&curve, &m1, &m2, cw, range, &st) != 0) return fail(st, 6);
    // The second word is the surface under the curve; the base edge must lie on the very support
    // being offset, or the comparisons below would mean nothing.
    if (cw[1] != *support) return fail(kBadTopology, 7);
    const int32_t p = get(blk::kEdge, c, edge_at::kPartner);
    const int32_t partner_curve = in_table(blk::kEdge, p) ? get(blk::kEdge, p, edge_at::kCurve) : 0;
    if (isglcz(&partner_curve, &m1, &m2, pw, range, &st) != 0) return fail(st, 8);
    int32_t surface = 0;
    if (giucnz(&pw[1], &surface, &st) != 0) return fail(st, 9);
    if (adres1(&surface, &two, &address, &length) != 0) return fail(kBadTopology, 10);
    // Check A: the curve on the new offset meets the partner's curve.
    int32_t answer = 0, code = 0;
    const double tol = tolerance(2);
    if (comare(&curve, &offset, &partner_curve, &pw[1], &tol, &answer, &code, &st) != 0) return fail(st, 12);
    // One edge whose curves do not meet rejects the solution for the whole group.
    if (answer != 1 || code != 0) return 0;
    // Check B, across smooth edges: how the two faces now meet.
    if (cls != 2 && cls != 5) continue;
    const int32_t fp = in_table(blk::kEdge, p) ? get(blk::kEdge, p, edge_at::kFace) : 0;
    const int32_t o1 = get<int16_t>(blk::kFace, c == 0 ? f : get(blk::kEdge, c, edge_at::kFace), face_at::kOrientation);
    const int32_t o2 = in_table(blk::kFace, fp) ? get<int16_t>(blk::kFace, fp, face_at::kOrientation) : 1;
    const double limit = 0.04;
    int32_t verdict = 0, failure = 0;
    if (tptavi(&curve, &offset, &partner_curve, &pw[1], &o1, &o2, &limit, &verdict, &failure, &st) != 0) return fail(st, 13);
    int32_t now = cls;
    bool passed = false;
    // Only verdict 127 without a failure passes and gives class 2. Any other verdict turns class 2
    // into 3 and class 5 into 1, and a failure gives 1 in both cases.
    if (failure != 0) now = 1;
    else if (verdict == 127) now = 2, passed = true;
    else now = cls == 2 ? 3 : 1;
    set_class(e, now);
    if (cls == 5) {
      const int32_t ep = get(blk::kEdge, e, edge_at::kPartner);
      for (int32_t x : {e, ep}) {
        if (!in_table(blk::kEdge, x)) continue;
        // A waiting edge that proved smooth gets convexity 0 and a sense of exactly 1 or -1, a
        // sense of 0 becoming 1. Otherwise its convexity follows the sign of the angle.
        if (now == 2) {
          put<int16_t>(blk::kEdge, x, edge_at::kSense, static_cast<int16_t>(get<int16_t>(blk::kEdge, x, edge_at::kSense) < 0 ? -1 : 1));
          put<int16_t>(blk::kEdge, x, edge_at::kConvexity, 0);
        } else {
          put<int16_t>(blk::kEdge, x, edge_at::kConvexity,
                       static_cast<int16_t>(get<double>(blk::kEdge, x, edge_at::kAngle) >= 0.0 ? 1 : -1));
        }
      }
    }
    // The class is stored before leaving, but edges not yet visited keep theirs; shlsod settles
    // those still at 5.
    if (!passed) return 0;
  }
  *kept = 1;
  return 0;
}
