// The shell's side faces along its openings: the removed faces grouped and
// their boundary tested, the faces that join the two layer copies along
// that boundary with their connecting edges, and then the senses and the
// curves of the edges of the new faces settled.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "kov/fail.h"
#include "kov/sharedwords.h"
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

// shlvvf returns kMixed when one group's boundary mixes convexities, and shlbas tells that value
// from other failures to answer kMixedBoundary instead. The pairing at the end of shlbas uses
// kMixed too, as a plain failure with steps 15 and 16.
constexpr int32_t kBadTopology = 161, kMixed = 4, kMixedBoundary = 4929, kNoRoom = 36;

// Fields of the face and edge records the side faces set beyond the named ones.
constexpr int32_t kFaceWord20 = 20, kFaceWord24 = 24, kFaceWord36 = 36, kFaceKind = 44, kFaceWord46 = 46,
                  kFaceWord48 = 48, kFaceWord52 = 52;
// The state side_face stores in each face it makes.
constexpr int32_t kRemovedCode = 6;

// The search is binary, so the removed faces must be in ascending order; shlvvf's own lookup
// depends on the same order.
bool is_removed(const int32_t* removed, int32_t n, int32_t f) { return std::binary_search(removed, removed + n, f); }

// The edges of a face, loop after loop (each loop walked along its next
// links); false on a broken loop.
bool face_edges(int32_t f, std::vector<int32_t>* edges) {
  // The table sizes bound both walks, so a chain that closes on itself without coming back to its
  // first edge ends in false instead of running forever. Edges gathered before the break stay in
  // the vector.
  const int32_t nl = count_of(blk::kLoop), ne = count_of(blk::kEdge);
  int32_t gl = 0;
  for (int32_t l = get(blk::kFace, f, face_at::kLoop); l != 0; l = get(blk::kLoop, l, loop_at::kNext)) {
    if (!in_table(blk::kLoop, l) || ++gl > nl) return false;
    const int32_t first = get(blk::kLoop, l, loop_at::kEdge);
    for (int32_t e = first, g = 0;;) {
      if (!in_table(blk::kEdge, e) || ++g > ne) return false;
      edges->push_back(e);
      e = get(blk::kEdge, e, edge_at::kNext);
      if (e == first) break;
    }
  }
  return true;
}

// The face across an edge (its partner's face); 0 when none.
int32_t across(int32_t e) {
  // An edge without a partner gives 0, which is not found in a list of face numbers from 1 up.
  // Such an edge therefore counts as lying on the boundary of the removed faces.
  const int32_t p = get(blk::kEdge, e, edge_at::kPartner);
  return in_table(blk::kEdge, p) ? get(blk::kEdge, p, edge_at::kFace) : 0;
}

// A new record of a table kind, zeroed; 0 when the journal refuses room.
int32_t new_record(int32_t kind, int32_t* status) {
  // Room for one record is asked for first; then the new count goes into the table's descriptor
  // and the record is cleared. Fields a caller does not set therefore read as 0, the value the
  // chain walks here take as the end. Record numbers start at 1, so 0 is free to mean failure.
  const int32_t one = 1, kinds[1] = {kind}, extra[1] = {1};
  if (istall(&one, kinds, extra, status) != 0) return 0;
  const int32_t k = count_of(kind) + 1;
  set_descriptor_word(kind, 3, k);
  std::fill(record(kind, k), record(kind, k) + blk::kRecordBytes[kind - 1], static_cast<unsigned char>(0));
  return k;
}

}  // namespace

// Floods from each removed face not yet grouped to its removed neighbours through shared edges,
// and tests the convexity of the edges where the flood stops. The rule holds per group: two
// separate openings may have opposite convexities, one opening may not mix them.
int32_t shlvvf(const int32_t* removed, const int32_t* n, int32_t* status) {
  *status = 0;
  const char* tag = "SHLVVF  ;";
  // Group numbers start at 1, so 0 marks a face not reached yet.
  std::vector<int32_t> group(static_cast<std::size_t>(std::max(*n, 0)), 0);
  auto index_of = [&](int32_t f) {
    const int32_t* at = std::lower_bound(removed, removed + *n, f);
    return at != removed + *n && *at == f ? static_cast<int32_t>(at - removed) : -1;
  };
  int32_t groups = 0;
  for (int32_t i = 0; i < *n; ++i) {
    if (group[static_cast<std::size_t>(i)] != 0) continue;
    group[static_cast<std::size_t>(i)] = ++groups;
    std::vector<int32_t> stack;
    if (!in_table(blk::kFace, removed[i]) || !face_edges(removed[i], &stack)) return kov::fail(status, kBadTopology, 2, tag, 9);
    int32_t convexity = 0;
    // The stack holds edges, not faces. A face gets its group number before its edges are pushed,
    // so it is expanded once, and an edge between two faces of the group is dropped when it comes
    // up from the second side.
    while (!stack.empty()) {
      const int32_t e = stack.back();
      stack.pop_back();
      const int32_t f = across(e), k = index_of(f);
      if (k >= 0) {
        if (group[static_cast<std::size_t>(k)] != 0) continue;
        group[static_cast<std::size_t>(k)] = groups;
        if (!face_edges(f, &stack)) return kov::fail(status, kBadTopology, 3, tag, 9);
        continue;
      }
      // An edge of the group's boundary: its convexity must agree.
      const int16_t c = get<int16_t>(blk::kEdge, e, edge_at::kConvexity);
      // Edges of convexity 0 neither set the group's convexity nor contradict it: a boundary of 1,
      // 0, 1 passes, while 1, 0, -1 fails with kMixed.
      if (c == 0) continue;
      if (convexity == 0) convexity = c;
      else if (c != convexity) return kov::fail(status, kMixed, 4, tag, 9);
    }
  }
  return 0;
}

// Builds the side faces from the removed faces' own loops, which serve as the template. The copies
// of a record lie at fixed offsets: with F0 = 6, removed face 2 has its copies at 8 and 14, and
// edges and loops follow the same scheme with E0 and L0. A loop with no removed neighbour gives
// one face; another loop gives one face per run of edges with kept neighbours. The connecting
// edges are paired only after the last face, since partners can come from different removed faces.
int32_t shlbas(const int32_t* removed, const int32_t* nremoved, const int32_t* E0, int32_t* status) {
  *status = 0;
  const char* tag = "SHLBAS  ;";
  const int32_t n = *nremoved, F0 = sh::state().saved[sh::kFaces], L0 = sh::state().saved[sh::kLoops];
  if (shlvvf(removed, nremoved, status) != 0) {
    if (*status != kMixed) return kov::fail(status, *status, 1, tag, 9);
    // The boundary edges of the removed faces go to the journal's error words.
    std::vector<int32_t> ids;
    // At most 16 edges are reported, matching the size given to isterw. A face whose loops cannot
    // be walked is passed over, because the failure is being reported already.
    for (int32_t i = 0; i < n; ++i) {
      std::vector<int32_t> edges;
      if (!face_edges(removed[i], &edges)) continue;
      for (int32_t e : edges)
        if (!is_removed(removed, n, across(e)) && ids.size() < 16) ids.push_back(get(blk::kEdge, e, edge_at::kOldId));
    }
    const int32_t one = 1, sixteen = 16, zero = 0, count = static_cast<int32_t>(ids.size());
    const double none[3] = {0.0, 0.0, 0.0};
    int32_t st = 0;
    isterw(&one, &sixteen, &zero, none, &count, ids.data(), &st);
    return kov::fail(status, kMixedBoundary, 1, tag, 9);
  }
  // Ties a connecting edge to the vertex record of the source edge it starts from; the final
  // pairing searches by that vertex.
  struct Pair {
    int32_t vertex, edge;
  };
  std::vector<Pair> pairs;
  // A side face of removed face r: in the shell of the layer-1 copy of the
  // kept face across `from`, at the head of its faces.
  auto side_face = [&](int32_t r, int32_t from, int16_t kind, int32_t* st) {
    const int32_t s = new_record(blk::kFace, st);
    if (s == 0) return 0;
    put(blk::kFace, s, face_at::kOldId, get(blk::kFace, r, face_at::kOldId));
    int16_t o = get<int16_t>(blk::kFace, r, face_at::kOrientation);
    // The side face takes the removed face's orientation when the edge it starts from has
    // convexity 1, and the opposite one otherwise: orientation 1 with convexity -1 gives -1.
    if (get<int16_t>(blk::kEdge, from, edge_at::kConvexity) != 1) o = static_cast<int16_t>(-o);
    put<int16_t>(blk::kFace, s, face_at::kOrientation, o);
    const int32_t kept = across(from) + F0;
    const int32_t shell = in_table(blk::kFace, kept) ? get(blk::kFace, kept, face_at::kShell) : 0;
    put(blk::kFace, s, face_at::kShell, shell);
    if (in_table(blk::kShell, shell)) {
      // The new face takes over the shell's current first face as its next before it becomes the
      // head. In the other order the old chain would be lost and the face would link to itself.
      put(blk::kFace, s, face_at::kNext, get(blk::kShell, shell, shell_at::kFace));
      put(blk::kShell, shell, shell_at::kFace, s);
    }
    put<int16_t>(blk::kFace, s, face_at::kMark, 0);
    put<int16_t>(blk::kFace, s, kFaceWord46, -1);
    put<int16_t>(blk::kFace, s, kFaceWord48, 0);
    put<int16_t>(blk::kFace, s, face_at::kState, kRemovedCode);
    for (int32_t at : {kFaceWord20, kFaceWord24, face_at::kSurface, kFaceWord36}) put(blk::kFace, s, at, 0);
    put<int16_t>(blk::kFace, s, kFaceWord52, 0);
    // The kind is 2 for a face made from a whole loop and 1 for a face made from a run of edges.
    put<int16_t>(blk::kFace, s, kFaceKind, kind);
    return s;
  };
  auto set_convex = [](int32_t from, int32_t to) {
    // Both ends are included. Given a loop's first edge and that edge's previous one, the walk
    // covers the whole loop; a broken link ends it without an error.
    const int32_t ne = count_of(blk::kEdge);
    for (int32_t e = from, g = 0; in_table(blk::kEdge, e) && ++g <= ne; e = get(blk::kEdge, e, edge_at::kNext)) {
      put<int16_t>(blk::kEdge, e, edge_at::kConvexity, 1);
      if (e == to) break;
    }
  };
  for (int32_t i = 0; i < n; ++i) {
    const int32_t r = removed[i];
    const int32_t nl = count_of(blk::kLoop), ne = count_of(blk::kEdge);
    int32_t gl = 0;
    for (int32_t l = get(blk::kFace, r, face_at::kLoop); l != 0; l = get(blk::kLoop, l, loop_at::kNext)) {
      if (!in_table(blk::kLoop, l) || ++gl > nl) return kov::fail(status, kBadTopology, 11, tag, 9);
      // One edge with a removed neighbour is enough to rule out the whole-loop case, and it also
      // gives the run search a fixed place to start and stop.
      const int32_t first = get(blk::kLoop, l, loop_at::kEdge);
      // An edge of the loop whose neighbour is removed too.
      int32_t inner = 0;
      for (int32_t e = first, g = 0;;) {
        if (!in_table(blk::kEdge, e) || ++g > ne) return kov::fail(status, kBadTopology, 11, tag, 9);
        if (is_removed(removed, n, across(e))) {
          inner = e;
          break;
        }
        e = get(blk::kEdge, e, edge_at::kNext);
        if (e == first) break;
      }
      int32_t st = 0;
      if (inner == 0) {
        // The whole loop is a boundary: one face of the two copies of it.
        const int32_t s = side_face(r, first, 2, &st);
        if (s == 0) return kov::fail(status, st, 12, tag, 9);
        const int32_t l1 = l + L0, l2 = l + 2 * L0;
        if (isbclf(&l1, &s, &st) != 0) return kov::fail(status, st, 13, tag, 9);
        if (isbclf(&l2, &s, &st) != 0) return kov::fail(status, st, 14, tag, 9);
        // The layer-1 loop's sense is negated and the layer-2 loop keeps its own, so the two are
        // not treated alike within the face they now share.
        put<int16_t>(blk::kLoop, l1, loop_at::kSense, static_cast<int16_t>(-get<int16_t>(blk::kLoop, l1, loop_at::kSense)));
        const int32_t e1 = get(blk::kLoop, l1, loop_at::kEdge), e2 = get(blk::kLoop, l2, loop_at::kEdge);
        set_convex(e1, get(blk::kEdge, e1, edge_at::kPrevious));
        set_convex(e2, get(blk::kEdge, e2, edge_at::kPrevious));
        // The layer-1 edges take the support of the layer-2 loop's first edge, so the support
        // comes from one layer for both.
        const int32_t support = get(blk::kEdge, e2, edge_at::kSupport);
        for (int32_t e = e1, g = 0; in_table(blk::kEdge, e) && ++g <= ne;) {
          put(blk::kEdge, e, edge_at::kSupport, support);
          e = get(blk::kEdge, e, edge_at::kNext);
          if (e == e1) break;
        }
        // The loop copies now serve the side face, so this case must not reach the deletion that
        // follows the run search.
        continue;
      }
      // Runs of edges whose neighbours stay, from the edge after `inner`.
      int32_t e = get(blk::kEdge, inner, edge_at::kNext);
      // Starting just after an inner edge keeps a run from being split at the loop's first edge.
      // With edges 1 to 5 and only 3 inner, the walk makes a single run from 4 through 5 and 1 to
      // 2.
      for (int32_t g = 0; e != inner;) {
        if (!in_table(blk::kEdge, e) || ++g > ne) return kov::fail(status, kBadTopology, 11, tag, 9);
        if (is_removed(removed, n, across(e))) {
          e = get(blk::kEdge, e, edge_at::kNext);
          continue;
        }
        const int32_t run_first = e, before = get(blk::kEdge, e, edge_at::kPrevious);
        int32_t run_last = e;
        // The run cannot go round the loop for ever, because it stops at `inner` at the latest.
        while (!is_removed(removed, n, across(get(blk::kEdge, run_last, edge_at::kNext)))) {
          if (++g > ne) return kov::fail(status, kBadTopology, 11, tag, 9);
          run_last = get(blk::kEdge, run_last, edge_at::kNext);
        }
        // The edges before and after a run both border a removed neighbour. They are the same edge
        // when the loop has just one such edge.
        const int32_t after = get(blk::kEdge, run_last, edge_at::kNext);
        const int32_t s = side_face(r, run_first, 1, &st);
        if (s == 0) return kov::fail(status, st, 2, tag, 9);
        const int32_t loop = new_record(blk::kLoop, &st);
        if (loop == 0) return kov::fail(status, st, 2, tag, 9);
        put(blk::kLoop, loop, loop_at::kFace, s);
        put<int16_t>(blk::kLoop, loop, loop_at::kSense, get<int16_t>(blk::kFace, s, face_at::kOrientation));
        put(blk::kFace, s, face_at::kLoop, loop);
        // The connecting edges at the run's two ends.
        int32_t w = get(blk::kEdge, before, edge_at::kSupport), made[2] = {0, 0};
        const int32_t sources[2] = {before, after};
        for (int k = 0; k < 2; ++k) {
          const int32_t src = sources[k], one = 1;
          const int32_t curve = get(blk::kEdge, src, edge_at::kCurve);
          if (istcza(&one, &curve, &w, &made[k], &st) != 0) return kov::fail(status, st, k == 0 ? 3 : 5, tag, 9);
          const int32_t c = made[k];
          // State 2 records that neither copy of the source edge has a curve, state 1 that at
          // least one has. In the first case the connecting edge's curve is cleared as well,
          // unless the source edge has convexity 0.
          const bool uncurved = get(blk::kEdge, src + *E0, edge_at::kCurve) == 0 &&
                                get(blk::kEdge, src + 2 * *E0, edge_at::kCurve) == 0;
          put<int16_t>(blk::kEdge, c, edge_at::kState, static_cast<int16_t>(uncurved ? 2 : 1));
          if (uncurved && get<int16_t>(blk::kEdge, src, edge_at::kConvexity) != 0) put(blk::kEdge, c, edge_at::kCurve, 0);
          // Point 0 means not placed yet; shlgsm and shlsv2 pass over vertices that already have a
          // point, so a value left here would keep them from computing one.
          for (int32_t at : {edge_at::kStart, edge_at::kEnd}) {
            const int32_t vx = get(blk::kEdge, c, at);
            if (in_table(blk::kVertex, vx)) put(blk::kVertex, vx, vertex_at::kPoint, 0);
          }
          const int16_t sense = get<int16_t>(blk::kEdge, src, edge_at::kSense);
          // The sense is stored doubled, 1 becoming 2 and -1 becoming -2. Code that reads it must
          // go by its sign, as shlsv2 does when it reduces it to one unit.
          put<int16_t>(blk::kEdge, c, edge_at::kSense, static_cast<int16_t>(2 * sense));
          put(blk::kEdge, c, edge_at::kOldId, get(blk::kEdge, src, edge_at::kOldId));
          put<int16_t>(blk::kEdge, c, edge_at::kConvexity, get<int16_t>(blk::kEdge, src, edge_at::kConvexity));
          put<double>(blk::kEdge, c, edge_at::kAngle, get<double>(blk::kEdge, src, edge_at::kAngle));
          // The vertex where the source edge meets the run.
          const bool at_end = (k == 0) == (sense == 1);
          // For the edge before the run, sense 1 gives its end vertex and sense -1 its start; for
          // the edge after the run it is the other way round.
          pairs.push_back({get(blk::kEdge, src, at_end ? edge_at::kEnd : edge_at::kStart), c});
        }
        const int32_t one = 1;
        int32_t loops = 0;
        // The contour is handed over in four pieces that meet at its corners: the connecting edge
        // at the run's end, the layer-2 run, the connecting edge at its start, and the layer-1 run
        // given last edge first. With E0 = 12, a run from 4 to 6 has its copies at 28 to 30 and 16
        // to 18. Each copy is made convex before isbcal gets it, while the next links still lead
        // from its first edge to its last.
        const int32_t l2f = run_first + 2 * *E0, l2l = run_last + 2 * *E0, l1f = run_first + *E0, l1l = run_last + *E0;
        if (isbcal(&one, &made[1], &made[1], &loops, &st) != 0) return kov::fail(status, st, 6, tag, 9);
        set_convex(l2f, l2l);
        if (isbcal(&one, &l2f, &l2l, &loops, &st) != 0) return kov::fail(status, st, 7, tag, 9);
        if (isbcal(&one, &made[0], &made[0], &loops, &st) != 0) return kov::fail(status, st, 8, tag, 9);
        set_convex(l1f, l1l);
        if (isbcal(&one, &l1l, &l1f, &loops, &st) != 0) return kov::fail(status, st, 9, tag, 9);
        // The loop is taken as the last record of its table, and the support of the edge now at
        // its head is spread along it, so the face's edges end with one support.
        const int32_t newest = count_of(blk::kLoop), lead = get(blk::kLoop, newest, loop_at::kEdge);
        const int32_t support = in_table(blk::kEdge, lead) ? get(blk::kEdge, lead, edge_at::kSupport) : 0;
        for (int32_t x = lead, gx = 0; in_table(blk::kEdge, x) && ++gx <= count_of(blk::kEdge);) {
          put(blk::kEdge, x, edge_at::kSupport, support);
          x = get(blk::kEdge, x, edge_at::kNext);
          if (x == lead) break;
        }
        e = after;
      }
      // The walk came back to its start: the copies of the loop go.
      const int32_t l1 = l + L0, l2 = l + 2 * L0;
      // The copies can go only after the last run, because the runs take their layer edges from
      // them.
      if (isbdlo(&l1, &st) != 0 || isbdlo(&l2, &st) != 0) return kov::fail(status, st, 10, tag, 9);
    }
    // Both copies of the removed face get -1 as their next link; by now their loops have been
    // given to a side face or deleted.
    for (int32_t c : {r + F0, r + 2 * F0})
      if (in_table(blk::kFace, c)) put(blk::kFace, c, face_at::kNext, -1);
  }
  // The connecting edges paired across the vertices they start from.
  std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.vertex < b.vertex; });
  // An edge between two removed faces exists as two partner records with their own vertices, and
  // each side has made its connecting edge. From a vertex at the start of its edge the match is
  // the vertex at the partner's end, and the reverse, since partners run in opposite ways. The
  // search needs the pairs sorted by vertex.
  for (const Pair& q : pairs) {
    const int32_t c = q.edge, p = get(blk::kEdge, c, edge_at::kPartner);
    // A connecting edge joined from the other side is done; one that is its own partner still
    // counts as unpaired.
    if (p != 0 && p != c) continue;
    const int32_t v = q.vertex, ve = in_table(blk::kVertex, v) ? get(blk::kVertex, v, vertex_at::kEdge) : 0;
    if (!in_table(blk::kEdge, ve)) return kov::fail(status, kMixed, 16, tag, 9);
    const bool start = get(blk::kEdge, ve, edge_at::kStart) == v;
    const int32_t pe = get(blk::kEdge, ve, edge_at::kPartner);
    if (!in_table(blk::kEdge, pe)) return kov::fail(status, kMixed, 16, tag, 9);
    const int32_t other = get(blk::kEdge, pe, start ? edge_at::kEnd : edge_at::kStart);
    const auto at = std::lower_bound(pairs.begin(), pairs.end(), other,
                                     [](const Pair& a, int32_t x) { return a.vertex < x; });
    if (at == pairs.end() || at->vertex != other) return kov::fail(status, kMixed, 16, tag, 9);
    if (at->edge == c) return kov::fail(status, kMixed, 15, tag, 9);
    put(blk::kEdge, c, edge_at::kPartner, at->edge);
    put(blk::kEdge, at->edge, edge_at::kPartner, c);
  }
  return 0;
}

// Works in two passes over the faces from first to last. The first gathers their edges while it
// settles convexity, angle and sense; the second uses that list to separate shared curves. An
// empty range changes nothing and succeeds.
int32_t shlpba(const int32_t* first, const int32_t* last, int32_t* status) {
  *status = 0;
  const char* tag = "SHLPBA  ";
  const int32_t nf = count_of(blk::kFace), ne = count_of(blk::kEdge), nl = count_of(blk::kLoop);
  auto base = [](int32_t e, int32_t* unique) {
    const int32_t kind = 3, zero = 0;
    return shlcnv(&kind, &e, &zero, &zero, unique);
  };
  // An edge without a loop counts as sense 1, which leaves the product of the two senses
  // unchanged.
  auto loop_sense = [](int32_t e) {
    const int32_t l = get(blk::kEdge, e, edge_at::kLoop);
    return in_table(blk::kLoop, l) ? get<int16_t>(blk::kLoop, l, loop_at::kSense) : 1;
  };
  std::vector<int32_t> range;
  for (int32_t f = *first; f <= *last && f <= nf; ++f) {
    if (f < 1) continue;
    int32_t gl = 0;
    for (int32_t l = get(blk::kFace, f, face_at::kLoop); l != 0; l = get(blk::kLoop, l, loop_at::kNext)) {
      if (!in_table(blk::kLoop, l) || ++gl > nl) return kov::fail(status, kBadTopology, 3, tag);
      const int32_t e = get(blk::kLoop, l, loop_at::kEdge);
      int32_t unique = 0;
      const int32_t o = in_table(blk::kEdge, e) ? base(e, &unique) : 0;
      if (o == 0 || unique != 1) return kov::fail(status, kBadTopology, 1, tag);
      // The sign is found once, from the loop's first edge, and applied to the whole loop. A loop
      // of sense -1 over a source loop of sense 1 gives -1, so a source edge sense of 1 is written
      // as -1.
      const int32_t s = loop_sense(e) * loop_sense(o);
      for (int32_t c = e, g = 0;;) {
        if (!in_table(blk::kEdge, c) || ++g > ne) return kov::fail(status, kBadTopology, 3, tag);
        range.push_back(c);
        const int32_t oc = base(c, &unique);
        if (oc == 0) return kov::fail(status, kBadTopology, 2, tag);
        const int32_t p = get(blk::kEdge, c, edge_at::kPartner);
        const bool partner = in_table(blk::kEdge, p);
        // Either side being -1 is enough to set both to 1, so two partners do not end with
        // opposite convexities.
        if (get<int16_t>(blk::kEdge, c, edge_at::kConvexity) == -1 ||
            (partner && get<int16_t>(blk::kEdge, p, edge_at::kConvexity) == -1)) {
          put<int16_t>(blk::kEdge, c, edge_at::kConvexity, 1);
          if (partner) put<int16_t>(blk::kEdge, p, edge_at::kConvexity, 1);
        }
        for (int32_t x : {c, p})
          if (in_table(blk::kEdge, x)) put<double>(blk::kEdge, x, edge_at::kAngle, std::abs(get<double>(blk::kEdge, x, edge_at::kAngle)));
        // Convexity is read again after the change above, so edges just made convex keep their
        // sense, and only those of convexity 0 take one from their source edge.
        if (get<int16_t>(blk::kEdge, c, edge_at::kConvexity) == 0) {
          const int16_t so = get<int16_t>(blk::kEdge, oc, edge_at::kSense);
          put<int16_t>(blk::kEdge, c, edge_at::kSense, static_cast<int16_t>(s < 0 ? -so : so));
        }
        c = get(blk::kEdge, c, edge_at::kNext);
        if (c == e) break;
      }
    }
  }
  // An edge curve that two edges of the new faces share becomes private to
  // each edge after the first.
  for (std::size_t i = 0; i < range.size(); ++i) {
    const int32_t curve = get(blk::kEdge, range[i], edge_at::kCurve);
    if (curve == 0) continue;
    // The first edge keeps the curve and each later one gets its own copy: if three edges share
    // curve 40, the second and third leave with two new curves. When the outer loop reaches them,
    // they no longer match one another.
    for (std::size_t j = i + 1; j < range.size(); ++j) {
      const int32_t d = range[j];
      if (get(blk::kEdge, d, edge_at::kCurve) != curve) continue;
      // The curve's record, copied into a new table that a new curve
      // element takes over.
      const int32_t m1 = -1, m2 = -2;
      int32_t words[2] = {}, st = 0;
      double parameters[2] = {};
      if (isglcz(&curve, &m1, &m2, words, parameters, &st) != 0) return kov::fail(status, st, 4, tag);
      const double* rec = kov::shw::record(words[0]);
      int32_t length = 0;
      lonare(rec, &length);
      OwnTable copy{wt::kItems};
      const int32_t zero = 0;
      // An empty record and a refused table are both reported as lack of room, whatever status
      // sorall gives.
      if (length < 1 || sorall(data, copy.d, &length, &zero, &st) != 0) return kov::fail(status, kNoRoom, 5, tag);
      // Table items count from 1 while the record is read from 0, hence the shift by one.
      for (int32_t k = 1; k <= length; ++k) set_item_at(data, copy.d, k, rec[k - 1]);
      copy.d[wt::kCount] = length;
      const int32_t one = 1;
      int32_t made = 0;
      if (isgwrb(copy.d, &one, &zero, &st) != 0) return kov::fail(status, st, 6, tag);
      if (isgwrz(copy.d, &one, &made, &st) != 0) return kov::fail(status, st, 7, tag);
      put(blk::kEdge, d, edge_at::kCurve, made);
    }
  }
  return 0;
}
