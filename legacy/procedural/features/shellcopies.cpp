// The layer copies of the shell: the connected groups of the faces that
// stay, one copy of the loaded solid's topology per layer with its marks
// of what stays and what is recomputed, the copies of side -1 turned
// inside out, their shells and volumes, the side faces along the removed
// faces, and the descent of every face recorded in the journal.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "kov/fail.h"
#include "kovfeatures.h"
#include "kovpending.h"
#include "kovtopology.h"
#include "kovtopology_draft.h"
#include "kovtopology_shell.h"
#include "shell_internal.h"

using namespace kov::feat;
namespace sh = kov::feat::shell;

namespace {

// Group numbers go into the 16-bit mark of a face and are negated for a whole shell, so a count of
// 32768 is refused and 32767 is the largest that passes.
constexpr int32_t kBadTopology = 161, kBadMarks = 89, kTooManyGroups = 250, kGroupLimit = 32768;
constexpr int32_t kRemovedCode = 6;

// Fields of the records the copies mark beyond the named ones.
namespace fx {
constexpr int32_t kFurtherFace = 20, kFurtherLoop = 24, kFaceWork = 36, kFaceWord46 = 46, kFaceWord48 = 48,
                  kFaceWord52 = 52;
constexpr int32_t kEdgeWord52 = 52, kEdgeWord64 = 64, kEdgeWord66 = 66, kEdgeWord68 = 68;
constexpr int32_t kVertexLink = 12, kVertexWord16 = 16;
constexpr int32_t kVolumeWord20 = 20, kVolumeWord22 = 22;
}  // namespace fx

// A link counts as set only above 0; with 0 or a negative value the passes below skip the edge.
bool has_support(int32_t e) { return get(blk::kEdge, e, edge_at::kSupport) > 0; }
bool has_next(int32_t e) { return get(blk::kEdge, e, edge_at::kNext) > 0; }
int16_t state_of(int32_t e) { return get<int16_t>(blk::kEdge, e, edge_at::kState); }
void set_state(int32_t e, int16_t v) { put<int16_t>(blk::kEdge, e, edge_at::kState, v); }
int32_t partner_of(int32_t e) {
  const int32_t p = get(blk::kEdge, e, edge_at::kPartner);
  // A link out of range comes back as 0, so callers test one value for both a missing and an
  // unusable partner.
  return p >= 1 && p <= count_of(blk::kEdge) ? p : 0;
}

// The edge records of a face's loops, loop after loop; false on a broken
// link, a ring longer than the edge count or more loops than the loop
// count (diag := 3, 4 or 5).
bool face_edges(int32_t f, std::vector<int32_t>* out, int32_t* diag) {
  const int32_t nl = count_of(blk::kLoop), ne = count_of(blk::kEdge);
  int32_t loops = 0;
  for (int32_t l = get(blk::kFace, f, face_at::kLoop); l != 0; l = get(blk::kLoop, l, loop_at::kNext)) {
    if (++loops > nl) return *diag = 5, false;
    if (l < 0 || l > nl) return *diag = 3, false;
    const int32_t first = get(blk::kLoop, l, loop_at::kEdge);
    int32_t steps = 0;
    for (int32_t e = first;;) {
      if (e < 1 || e > ne) return *diag = 3, false;
      // A ring that closes on a later edge, such as 1, 2, 3, 2, 3, never returns to edge 1, so
      // only the step count ends the walk. The edges gathered until then stay in out.
      if (++steps > ne) return *diag = 4, false;
      out->push_back(e);
      e = get(blk::kEdge, e, edge_at::kNext);
      if (e == first) break;
    }
  }
  return true;
}

}  // namespace

// Every staying face starts as its own group, and an edge pair between two differently labelled
// faces merges their groups. The result is left in the face marks: 0 for a removed or deleted
// face, otherwise a number from 1 to groups, negative where the group fills a whole shell. This
// must run before shldpg, because the copies inherit the marks and shlvdo reads them there. The
// removed list must name each face once, since its length is subtracted from the expected number
// of groups.
int32_t shlmcx(const int32_t* removed, const int32_t* nremoved, int32_t* groups, int32_t* whole, int32_t* status) {
  *status = 0;
  *groups = *whole = 0;
  const char* tag = "SHLMCX  ";
  const int32_t nf = count_of(blk::kFace), ne = count_of(blk::kEdge);
  auto is_removed = [&](int32_t f) { return std::find(removed, removed + *nremoved, f) != removed + *nremoved; };
  struct Entry {
    // The surviving field equals the label only in the entry of the face that gave the group its
    // label, and drops to 0 when that label is absorbed. The non-zero values are therefore the
    // groups that remain.
    int32_t label, surviving, face;
  };
  std::vector<Entry> entries(static_cast<std::size_t>(nf));
  int32_t count = nf - *nremoved;
  for (int32_t f = 1; f <= nf; ++f) {
    const bool deleted = get(blk::kFace, f, face_at::kNext) < 0, gone = is_removed(f);
    // The expected count loses a deleted face only if it is not in the removed list, which was
    // already subtracted. With 10 faces, 2 removed and 1 other deleted, it starts at 7 and then
    // falls by one per merge.
    if (deleted && !gone) --count;
    entries[f - 1] = deleted || gone ? Entry{0, 0, 0} : Entry{f, f, f};
  }
  for (int32_t e = 1; e <= ne; ++e) put<int16_t>(blk::kEdge, e, edge_at::kMark, 0);
  for (int32_t e = 1; e <= ne; ++e) {
    if (!has_support(e) || get<int16_t>(blk::kEdge, e, edge_at::kMark) != 0) continue;
    const int32_t p = partner_of(e);
    if (p == 0) continue;
    const int32_t fa = get(blk::kEdge, e, edge_at::kFace), fb = get(blk::kEdge, p, edge_at::kFace);
    if (fa < 1 || fa > nf || fb < 1 || fb > nf) continue;
    const int32_t a = entries[fa - 1].label, b = entries[fb - 1].label;
    // Removed and deleted faces have label 0 and join nothing, so faces that meet only across a
    // removed face stay in separate groups.
    if (a > 0 && b > 0 && a != b) {
      for (Entry& x : entries)
        if (x.label == b) x.label = a;
      // A label is also the number of the face it came from, so b finds its own entry. With faces
      // 1 to 4, an edge of face 1 against face 2 gives both label 1; an edge of face 3 against
      // face 2 then gives all three label 3, clears entry 1 and brings the count from 4 to 2.
      entries[b - 1].surviving = 0;
      --count;
    }
    // Marking both edges means a pair is handled once, from whichever edge comes first.
    put<int16_t>(blk::kEdge, e, edge_at::kMark, -1);
    put<int16_t>(blk::kEdge, p, edge_at::kMark, -1);
  }
  if (count >= kGroupLimit) return kov::fail(status, kTooManyGroups, 2, tag);
  for (int32_t f = 1; f <= nf; ++f) put<int16_t>(blk::kFace, f, face_at::kMark, 0);
  std::vector<Entry> sorted = entries;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& x, const Entry& y) { return x.surviving < y.surviving; });
  int32_t number = 0;
  // Numbers are handed out from the highest remaining label down: groups labelled 1 and 4 get the
  // numbers 2 and 1. The first 0 ends the loop, as everything before it in the sorted list is 0
  // too.
  for (auto it = sorted.rbegin(); it != sorted.rend() && it->surviving != 0; ++it) {
    ++number;
    for (int32_t f = 1; f <= nf; ++f)
      if (entries[f - 1].label == it->surviving) put<int16_t>(blk::kFace, f, face_at::kMark, static_cast<int16_t>(number));
  }
  // The groups found by label must agree with the count kept by subtraction; a difference means
  // the faces and the removed list do not fit together.
  if (number != count) return kov::fail(status, kBadMarks, 3, tag);
  *groups = number;
  // A group that fills a whole shell of the solid.
  const int32_t ns = count_of(blk::kShell);
  for (int32_t s = 1; s <= ns; ++s) {
    if (get(blk::kShell, s, shell_at::kNext) < 0) continue;
    int32_t mark = 0, steps = 0;
    bool same = true;
    for (int32_t f = get(blk::kShell, s, shell_at::kFace); f > 0 && f <= nf && ++steps <= nf;
         f = get(blk::kFace, f, face_at::kNext)) {
      const int32_t g = get<int16_t>(blk::kFace, f, face_at::kMark);
      if (mark == 0) mark = g;
      // A single face with mark 0, which is a removed one, is enough to keep the shell from
      // counting as whole.
      same = same && g != 0 && g == mark;
    }
    // The test on the sign also skips a group that is already negative, so it is not turned back
    // to positive or counted twice.
    if (!same || mark <= 0) continue;
    for (int32_t f = 1; f <= nf; ++f)
      if (get<int16_t>(blk::kFace, f, face_at::kMark) == mark)
        put<int16_t>(blk::kFace, f, face_at::kMark, static_cast<int16_t>(-mark));
    ++*whole;
  }
  return 0;
}

// Appends one copy of the base records behind the present ones. The source is always the first
// block, so the second call copies the loaded solid again and not layer 1 with its changed states.
// With F0 = 6, face 3 becomes 9 on the first call and 15 on the second, and its next link 4
// becomes 10 and then 16.
int32_t shldpg(const int32_t* S, const int32_t* F0, const int32_t* L0, const int32_t* E0, const int32_t* V0,
               int32_t* status) {
  *status = 0;
  {
    const int32_t n = 5, kinds[5] = {blk::kSupport, blk::kFace, blk::kLoop, blk::kEdge, blk::kVertex},
                  extra[5] = {*S, *F0, *L0, *E0, *V0};
    if (istall(&n, kinds, extra, status) != 0) {
      const int32_t one = 1;
      bftier(&one, "SHLDPG  ", 8);
      return 1;
    }
  }
  const int32_t ns = count_of(blk::kSupport), nf = count_of(blk::kFace), nl = count_of(blk::kLoop),
                ne = count_of(blk::kEdge), nv = count_of(blk::kVertex);
  auto copy = [](int32_t kind, int32_t m, int32_t n, std::initializer_list<std::pair<int32_t, int32_t>> links) {
    const std::size_t bytes = static_cast<std::size_t>(blk::kRecordBytes[kind - 1]);
    for (int32_t r = 1; r <= m; ++r) {
      std::memmove(record(kind, n + r), record(kind, r), bytes);
      for (const auto& [at, by] : links) {
        // Only positive links are shifted: 0 still means no link, and the negative next link of a
        // deleted face keeps its value, so the copy is deleted too.
        const int32_t v = get(kind, n + r, at);
        if (v > 0) put(kind, n + r, at, v + by);
      }
    }
  };
  copy(blk::kSupport, *S, ns, {{support_at::kLink, ns}});
  // The shell link of a face is not in this list, so a copied face still names its base shell
  // until shlvdo sets a new one.
  copy(blk::kFace, *F0, nf, {{face_at::kNext, nf}, {fx::kFurtherFace, nf}, {face_at::kLoop, nl}, {fx::kFurtherLoop, nl}});
  copy(blk::kLoop, *L0, nl, {{loop_at::kFace, nf}, {loop_at::kNext, nl}, {loop_at::kEdge, ne}});
  copy(blk::kEdge, *E0, ne,
       {{edge_at::kSupport, ns}, {edge_at::kPartner, ne}, {edge_at::kPrevious, ne}, {edge_at::kNext, ne},
        {edge_at::kFace, nf}, {edge_at::kLoop, nl}, {edge_at::kStart, nv}, {edge_at::kEnd, nv}});
  copy(blk::kVertex, *V0, nv, {{vertex_at::kEdge, ne}, {vertex_at::kRing, nv}, {fx::kVertexLink, nv}});
  set_descriptor_word(blk::kSupport, 3, ns + *S);
  set_descriptor_word(blk::kFace, 3, nf + *F0);
  set_descriptor_word(blk::kLoop, 3, nl + *L0);
  set_descriptor_word(blk::kEdge, 3, ne + *E0);
  set_descriptor_word(blk::kVertex, 3, nv + *V0);
  return 0;
}

// Works on the last F0, E0 and V0 records, so it must run directly after the shldpg call of the
// same layer. The first of the three numbers per face decides: positive moves, negative is
// removed, 0 stays. Edge states end as 2 where an adjoining face moves, 1 where only an end point
// is lost and 0 where nothing changes. On a box whose top alone moves, the top edges get 2, the
// uprights 1 and the bottom edges 0.
int32_t shlppg(const int32_t* per_face, const int32_t* code, const int32_t* F0, const int32_t* E0, const int32_t* V0,
               int32_t* status) {
  *status = 0;
  const char* tag = "SHLPPG  ";
  const int32_t nf = count_of(blk::kFace), ne = count_of(blk::kEdge), nv = count_of(blk::kVertex);
  const int32_t f1 = nf - *F0 + 1, e1 = ne - *E0 + 1, v1 = nv - *V0 + 1;
  auto thickness = [&](int32_t f) { return f >= f1 && f <= nf ? per_face[3 * (f - f1)] : 0; };
  auto moves = [&](int32_t f) { return thickness(f) > 0; };
  auto curve = [](int32_t e) { return get(blk::kEdge, e, edge_at::kCurve); };
  auto set_curve = [](int32_t e, int32_t c) { put(blk::kEdge, e, edge_at::kCurve, c); };
  // A negative curve number serves as the flag for an edge not yet visited. Curve 0 cannot carry
  // the flag, so such an edge is passed over and takes a state only through its partner.
  auto negate_curves = [&]() {
    for (int32_t e = e1; e <= ne; ++e)
      if (has_support(e)) set_curve(e, -curve(e));
  };
  auto restore = [&](int32_t e) {
    if (curve(e) < 0) set_curve(e, -curve(e));
  };
  auto sharp = [](int32_t e) { return get<int16_t>(blk::kEdge, e, edge_at::kConvexity) != 0; };
  auto point = [](int32_t v) { return v >= 1 && v <= count_of(blk::kVertex) ? get(blk::kVertex, v, vertex_at::kPoint) : 0; };

  // 1. Provisional states: 2 where a face moves, else 1.
  negate_curves();
  for (int32_t e = e1; e <= ne; ++e) {
    if (!has_next(e) || !has_support(e) || curve(e) >= 0) continue;
    const int32_t p = partner_of(e);
    const bool moving = moves(get(blk::kEdge, e, edge_at::kFace)) || (p != 0 && moves(get(blk::kEdge, p, edge_at::kFace)));
    set_state(e, moving ? 2 : 1);
    restore(e);
    if (p != 0) set_state(p, moving ? 2 : 1), restore(p);
  }
  // Edges skipped above for want of a next link still hold a negated curve number and get it back
  // here, before the next pass negates again.
  for (int32_t e = e1; e <= ne; ++e) restore(e);
  // 2. The points of the rings that touch a moving face are cleared.
  for (int32_t v = v1; v <= nv; ++v) put(blk::kVertex, v, vertex_at::kPoint, -get(blk::kVertex, v, vertex_at::kPoint));
  for (int32_t v = v1; v <= nv; ++v) {
    // The sign of the point is the visited flag here, as with the curves. Once a ring is handled
    // its points are 0 or positive, so its other records are skipped.
    if (get(blk::kVertex, v, vertex_at::kPoint) >= 0) continue;
    std::vector<int32_t> ring;
    bool touched = false;
    for (int32_t w = v, steps = 0;;) {
      // The ring has to close on the vertex it started from; an end, a link out of range or too
      // many steps fails before any point of that ring is changed back.
      if (w < 1 || w > nv || ++steps > nv) return kov::fail(status, kBadMarks, 1, tag);
      ring.push_back(w);
      const int32_t e = get(blk::kVertex, w, vertex_at::kEdge);
      touched = touched || (e >= 1 && e <= ne && state_of(e) == 2);
      w = get(blk::kVertex, w, vertex_at::kRing);
      if (w == 0) return kov::fail(status, kBadMarks, 1, tag);
      if (w == v) break;
    }
    for (int32_t w : ring) {
      const int32_t p = get(blk::kVertex, w, vertex_at::kPoint);
      put(blk::kVertex, w, vertex_at::kPoint, touched ? 0 : (p < 0 ? -p : p));
    }
  }
  // 3. Curves to recompute, and the states of the edges that keep their faces.
  negate_curves();
  for (int32_t e = e1; e <= ne; ++e) {
    if (!has_next(e) || !has_support(e) || curve(e) >= 0) continue;
    const int32_t p = partner_of(e);
    const bool partner_support = p != 0 && has_support(p);
    if (state_of(e) == 2) {
      if (sharp(e) && partner_support) {
        // Curve 0 asks for a new curve and also takes the partner out of the rest of this pass,
        // since 0 is not negative. Edges with convexity 0 keep their curve number.
        set_curve(e, 0);
        set_curve(p, 0);
      }
    } else {
      // This relies on step 2 having cleared the points already. A vertex number out of range also
      // reads as point 0 and so counts as moved.
      const bool moved = point(get(blk::kEdge, e, edge_at::kStart)) == 0 || point(get(blk::kEdge, e, edge_at::kEnd)) == 0;
      const int16_t s = moved ? 1 : 0;
      set_state(e, s);
      if (p != 0) set_state(p, s);
      if (moved && sharp(e) && partner_support) {
        set_curve(e, 0);
        set_curve(p, 0);
      }
    }
    restore(e);
    if (p != 0) restore(p);
  }
  for (int32_t e = e1; e <= ne; ++e) restore(e);
  // 4. The state words.
  for (int32_t e = e1; e <= ne; ++e) {
    // Edges the passes above skipped still hold the state copied from the base, and this range
    // check covers them as well.
    const int16_t s = state_of(e);
    if (s < 0 || s > 2) return kov::fail(status, kBadMarks, 2, tag);
    // The two words together encode the state: 0 gives 1 and 1, state 1 gives 1 and 0, state 2
    // gives 0 and 0.
    put<int16_t>(blk::kEdge, e, fx::kEdgeWord64, static_cast<int16_t>(s == 2 ? 0 : 1));
    put<int16_t>(blk::kEdge, e, fx::kEdgeWord68, static_cast<int16_t>(s == 0 ? 1 : 0));
  }
  // 5. What a moving face touches becomes new.
  auto renew = [](int32_t kind, int32_t r, int32_t id_at, int32_t old_at) {
    const int32_t id = get(kind, r, id_at);
    // The old number is replaced only by a non-zero one. A face is reached once for each of its
    // changed edges, and from the second time on its number is 0, so the old number survives.
    if (id != 0) put(kind, r, old_at, id);
    put(kind, r, id_at, 0);
  };
  for (int32_t e = e1; e <= ne; ++e) {
    if (!has_next(e) || !has_support(e) || state_of(e) == 0) continue;
    renew(blk::kEdge, e, edge_at::kId, edge_at::kOldId);
    const int32_t f = get(blk::kEdge, e, edge_at::kFace);
    if (f >= 1 && f <= nf) renew(blk::kFace, f, face_at::kId, face_at::kOldId);
  }
  // 6. Words cleared on new records.
  for (int32_t f = f1; f <= nf; ++f) {
    // From here on number 0 is the test for a new record, which is why step 5 has to come first.
    if (get(blk::kFace, f, face_at::kId) != 0) continue;
    for (int32_t at : {fx::kFurtherFace, fx::kFurtherLoop, face_at::kSurface, fx::kFaceWork}) put(blk::kFace, f, at, 0);
    put<int16_t>(blk::kFace, f, fx::kFaceWord46, 0);
  }
  for (int32_t e = e1; e <= ne; ++e)
    if (get(blk::kEdge, e, edge_at::kId) == 0 && has_next(e) && has_support(e)) put(blk::kEdge, e, fx::kEdgeWord52, 0);
  // 7. The face states.
  for (int32_t f = f1; f <= nf; ++f) {
    if (get(blk::kFace, f, face_at::kNext) < 0) continue;
    const int32_t t = thickness(f);
    int16_t w48 = 1, w50 = kRemovedCode, w52 = 0;
    if (t >= 1) {
      w48 = 0, w50 = static_cast<int16_t>(*code), w52 = 0;
    } else if (t == 0) {
      std::vector<int32_t> edges;
      int32_t diag = 0;
      if (!face_edges(f, &edges, &diag)) return kov::fail(status, kBadTopology, diag, tag);
      const bool changed = std::any_of(edges.begin(), edges.end(), [](int32_t e) { return state_of(e) != 0; });
      // A face renewed in step 5 has number 0 and its former number as the old one, so the two
      // differ. If both are 0 the face counts as the same and gets state 0.
      const bool same = get(blk::kFace, f, face_at::kId) == get(blk::kFace, f, face_at::kOldId);
      w50 = static_cast<int16_t>(changed && !same ? *code : 0), w52 = 1;
    }
    put<int16_t>(blk::kFace, f, fx::kFaceWord48, w48);
    put<int16_t>(blk::kFace, f, face_at::kState, w50);
    put<int16_t>(blk::kFace, f, fx::kFaceWord52, w52);
  }
  // 8. Senses to recompute and the layer code of the edges.
  for (int32_t e = e1; e <= ne; ++e) {
    if (!has_support(e) || !has_next(e)) continue;
    // Doubling keeps the sign and marks the sense as one to recompute: 1 becomes 2 and -1 becomes
    // -2. shlipi only flips the sign later, so the mark survives the inversion.
    if (state_of(e) != 0)
      put<int16_t>(blk::kEdge, e, edge_at::kSense, static_cast<int16_t>(2 * get<int16_t>(blk::kEdge, e, edge_at::kSense)));
    put<int16_t>(blk::kEdge, e, fx::kEdgeWord66,
                 static_cast<int16_t>(thickness(get(blk::kEdge, e, edge_at::kFace)) < 0 ? kRemovedCode : *code));
  }
  // 9.
  for (int32_t v = v1; v <= nv; ++v) put(blk::kVertex, v, fx::kVertexLink, 0), put(blk::kVertex, v, fx::kVertexWord16, 0);
  return 0;
}

// Reverses the faces from first to last, both included; shltop passes the whole block of a layer,
// so both edges of a pair inside it are flipped. Deleted faces are left as they are. A range
// beyond the last face fails, while a bad loop or edge link merely ends that walk without an
// error.
int32_t shlipi(const int32_t* first, const int32_t* last, int32_t* status) {
  *status = 0;
  const int32_t nf = count_of(blk::kFace);
  if (*first > nf || *last > nf) return kov::fail(status, kBadTopology, 1, "SHLIPI  ");
  for (int32_t f = std::max(*first, 1); f <= *last; ++f) {
    if (get(blk::kFace, f, face_at::kNext) < 0) continue;
    put<int16_t>(blk::kFace, f, face_at::kOrientation, static_cast<int16_t>(-get<int16_t>(blk::kFace, f, face_at::kOrientation)));
    const int32_t nl = count_of(blk::kLoop), ne = count_of(blk::kEdge);
    int32_t loops = 0;
    for (int32_t l = get(blk::kFace, f, face_at::kLoop); l >= 1 && l <= nl && ++loops <= nl;
         l = get(blk::kLoop, l, loop_at::kNext)) {
      put<int16_t>(blk::kLoop, l, loop_at::kSense, static_cast<int16_t>(-get<int16_t>(blk::kLoop, l, loop_at::kSense)));
      // The ring is gathered before anything is changed, because swapping next and previous during
      // the walk would send it backwards.
      std::vector<int32_t> edges;
      const int32_t e0 = get(blk::kLoop, l, loop_at::kEdge);
      for (int32_t e = e0, steps = 0; e >= 1 && e <= ne && ++steps <= ne;) {
        edges.push_back(e);
        e = get(blk::kEdge, e, edge_at::kNext);
        if (e == e0) break;
      }
      for (int32_t e : edges) {
        put<int16_t>(blk::kEdge, e, edge_at::kSense, static_cast<int16_t>(-get<int16_t>(blk::kEdge, e, edge_at::kSense)));
        const int16_t c = get<int16_t>(blk::kEdge, e, edge_at::kConvexity);
        // Only 1 and -1 have an opposite here; other values, 0 included, are kept.
        if (c == 1 || c == -1) put<int16_t>(blk::kEdge, e, edge_at::kConvexity, static_cast<int16_t>(-c));
        put<double>(blk::kEdge, e, edge_at::kAngle, -get<double>(blk::kEdge, e, edge_at::kAngle));
        const int32_t prev = get(blk::kEdge, e, edge_at::kPrevious), next = get(blk::kEdge, e, edge_at::kNext);
        put(blk::kEdge, e, edge_at::kPrevious, next);
        put(blk::kEdge, e, edge_at::kNext, prev);
      }
    }
  }
  return 0;
}

// One layer gets its volumes and shells as shifted copies of the base ones; with two layers each
// group becomes a volume of its own. It must run after the last copy and before the side faces are
// added, since the face count has to be exactly (layers + 1) * F0, and before shltop overwrites
// the group marks.
int32_t shlvdo(const int32_t* layers, const int32_t* groups, const int32_t* whole, const int32_t* F0, int32_t* status) {
  *status = 0;
  const char* tag = "SHLVDO  ";
  const int32_t nf = count_of(blk::kFace);
  if (nf != (*layers + 1) * *F0) return kov::fail(status, kBadTopology, 1, tag);
  const int32_t nv0 = count_of(blk::kVolume), ns0 = count_of(blk::kShell);
  {
    // The room covers either branch: the copy needs nv0 volumes and ns0 shells, the groups need
    // one volume each and one shell each plus a second for every whole group.
    const int32_t n = 2, kinds[2] = {blk::kVolume, blk::kShell},
                  extra[2] = {std::max(*groups, nv0), std::max(*groups + *whole, ns0)};
    if (istall(&n, kinds, extra, status) != 0) {
      const int32_t two = 2;
      bftier(&two, tag, static_cast<int32_t>(strnlen(tag, 8)));
      return 1;
    }
  }
  const int32_t first_new = nv0 + 1;
  if (*layers == 1) {
    for (int32_t v = 1; v <= nv0; ++v) {
      std::memmove(record(blk::kVolume, nv0 + v), record(blk::kVolume, v), blk::kRecordBytes[blk::kVolume - 1]);
      const int32_t s = get(blk::kVolume, v, volume_at::kShell);
      put(blk::kVolume, nv0 + v, volume_at::kShell, s > 0 ? s + ns0 : s);
    }
    for (int32_t s = 1; s <= ns0; ++s) {
      std::memmove(record(blk::kShell, ns0 + s), record(blk::kShell, s), blk::kRecordBytes[blk::kShell - 1]);
      const int32_t v = get(blk::kShell, s, shell_at::kVolume), f = get(blk::kShell, s, shell_at::kFace),
                    next = get(blk::kShell, s, shell_at::kNext);
      put(blk::kShell, ns0 + s, shell_at::kVolume, v > 0 ? v + nv0 : v);
      put(blk::kShell, ns0 + s, shell_at::kFace, f > 0 ? f + *F0 : f);
      put(blk::kShell, ns0 + s, shell_at::kNext, next != 0 ? next + ns0 : 0);
    }
    set_descriptor_word(blk::kVolume, 3, 2 * nv0);
    set_descriptor_word(blk::kShell, 3, 2 * ns0);
    for (int32_t s = ns0 + 1; s <= 2 * ns0; ++s) {
      int32_t steps = 0;
      for (int32_t f = get(blk::kShell, s, shell_at::kFace); f != 0; f = get(blk::kFace, f, face_at::kNext)) {
        if (f < 0 || f > nf || ++steps > nf) return kov::fail(status, kBadTopology, 4, tag);
        // The copied faces still name their base shell, so walking the copied chains is what moves
        // them to the new one.
        put(blk::kFace, f, face_at::kShell, s);
      }
    }
  } else if (*layers == 2) {
    for (int32_t c = 1; c <= *groups; ++c) {
      int32_t found = 0, mark = 0;
      for (int32_t f = *F0 + 1; f <= 2 * *F0 && found == 0; ++f) {
        const int32_t g = get<int16_t>(blk::kFace, f, face_at::kMark);
        if (g == c || g == -c) found = f, mark = g;
      }
      if (found == 0) return kov::fail(status, kBadTopology, 3, tag);
      // A negative mark means no removed face borders the group within its shell, so its two
      // layers stay apart as two shells. Otherwise the faces of both layers go into one shell.
      const int32_t shells = mark < 0 ? 2 : 1;
      // New numbers come from the current counts, so each record must raise its count before the
      // next group or shell is started.
      const int32_t v = count_of(blk::kVolume) + 1, s1 = count_of(blk::kShell) + 1;
      std::memset(record(blk::kVolume, v), 0, blk::kRecordBytes[blk::kVolume - 1]);
      put(blk::kVolume, v, volume_at::kShell, s1);
      put<int16_t>(blk::kVolume, v, volume_at::kShells, static_cast<int16_t>(shells));
      set_descriptor_word(blk::kVolume, 3, v);
      std::pair<int32_t, int32_t> ranges[2] = {{found, nf}, {0, 0}};
      if (shells == 2) {
        // With F0 = 6 and found = 7, the first shell takes its faces from 13 to 18, the second
        // layer, and the second shell from 7 to 12, the first layer.
        ranges[0] = {found + *F0, nf};
        ranges[1] = {found, 2 * *F0};
        const int32_t base_shell = get(blk::kFace, found - *F0, face_at::kShell);
        const int32_t base_volume = base_shell >= 1 ? get(blk::kShell, base_shell, shell_at::kVolume) : 0;
        // If the base shell is not the first shell of its volume, the order is reversed and the
        // first layer supplies the leading shell.
        if (base_volume >= 1 && get(blk::kVolume, base_volume, volume_at::kShell) != base_shell)
          std::swap(ranges[0], ranges[1]);
      }
      for (int32_t k = 0; k < shells; ++k) {
        const int32_t s = s1 + k;
        std::memset(record(blk::kShell, s), 0, blk::kRecordBytes[blk::kShell - 1]);
        put(blk::kShell, s, shell_at::kVolume, v);
        put(blk::kShell, s, shell_at::kNext, k + 1 < shells ? s + 1 : 0);
        set_descriptor_word(blk::kShell, 3, s);
        int32_t last = 0;
        for (int32_t f = ranges[k].first; f <= ranges[k].second; ++f) {
          // The mark is compared with its sign, and removed or deleted faces carry 0, so they
          // enter no shell here.
          if (get<int16_t>(blk::kFace, f, face_at::kMark) != mark) continue;
          put(blk::kFace, f, face_at::kShell, s);
          // The chain is rebuilt in rising face order; the next links copied from the base would
          // otherwise lead through faces of other groups or removed ones.
          if (last == 0) put(blk::kShell, s, shell_at::kFace, f);
          else put(blk::kFace, last, face_at::kNext, f);
          last = f;
        }
        if (last != 0) put(blk::kFace, last, face_at::kNext, 0);
      }
    }
  } else {
    return kov::fail(status, kBadTopology, 5, tag);
  }
  const int32_t id1 = get(blk::kVolume, 1, volume_at::kId), old1 = get(blk::kVolume, 1, volume_at::kOldId);
  for (int32_t v = first_new; v <= count_of(blk::kVolume); ++v) {
    put(blk::kVolume, v, volume_at::kId, 0);
    // Every new volume descends from volume 1, by its number or, if that is 0, by its old number.
    put(blk::kVolume, v, volume_at::kOldId, id1 != 0 ? id1 : old1);
    put<int16_t>(blk::kVolume, v, volume_at::kState, 0);
    put<int16_t>(blk::kVolume, v, fx::kVolumeWord20, 1);
    put<int16_t>(blk::kVolume, v, fx::kVolumeWord22, 0);
  }
  return 0;
}

namespace {
// Set by a face of the second layer whose first-layer thickness is not 0;
// it tells the journal that the face has a successor.
bool successor = false;
}  // namespace

// Walks the faces of all volumes from the second on and records for each the original face it
// comes from. It needs the finished shells and side faces, since it reaches faces only through the
// shell chains.
int32_t istosh(const int32_t* layers, const int32_t* F, const int32_t* sides, const int32_t* per_face,
               int32_t* status) {
  *status = 0;
  const char* tag = "ISTOSH; ";
  const int32_t nf = count_of(blk::kFace), ns = count_of(blk::kShell);
  for (int32_t v = 2; v <= count_of(blk::kVolume); ++v) {
    int32_t guard = 0;
    for (int32_t s = get(blk::kVolume, v, volume_at::kShell); s != 0; s = get(blk::kShell, s, shell_at::kNext)) {
      if (s < 0 || s > ns || ++guard > ns) return kov::fail(status, kBadTopology, 3, tag);
      int32_t steps = 0;
      for (int32_t f = get(blk::kShell, s, shell_at::kFace); f > 0; f = get(blk::kFace, f, face_at::kNext)) {
        if (f > nf || ++steps > nf) return kov::fail(status, kBadTopology, 3, tag);
        const int32_t six = 6, zero = 0;
        int32_t unique = 1;
        // The origin has to exist and be the only one; otherwise the journal entry would have no
        // definite parent and the call fails.
        const int32_t o = shlcnv(&six, &f, &zero, &zero, &unique);
        if (o == 0 || unique == 0) return kov::fail(status, kBadTopology, 3, tag);
        // The layer follows from the face number alone. With F = 6, faces 7 to 12 give 1, 13 to 18
        // give 2 and higher ones 3. With a single layer the side faces begin at 13, so they get 2,
        // and the test against layers gives them thickness 0 without reading the table.
        const int32_t L = f <= 2 * *F ? 1 : f <= 3 * *F ? 2 : 3;
        const int32_t t = L <= *layers ? sh::per_face(per_face, *F, L, o, sh::kThickness) : 0;
        std::printf("%12d%12d%12d\n", f, o, t);
        const int32_t one = 1, n6 = 6;
        int32_t st = 0;
        auto cu = [&]() { return istecu(&one, &n6, &o, &one, &f, &zero, &st) != 0; };
        auto ce = [&]() {
          const int32_t c32 = 32, c50 = 50;
          return istece(&one, &c32, &c50, &L, &zero, &n6, &f, &one, &n6, &o, &st) != 0;
        };
        successor = false;
        if (*layers == 1) {
          if (f > 3 * *F) return kov::fail(status, kBadTopology, 1, tag);
          if (cu() || (t != 0 && ce())) return kov::fail(status, st, 1, tag);
        } else {
          // L == 3 is tested first so that sides, which holds one entry per layer, is not read
          // past its second entry.
          const bool plain = L == 3 || (L <= 2 && sides[L - 1] == 1 && t == 0);
          if (plain ? cu() : ce()) return kov::fail(status, st, 1, tag);
          if (L == 2 && sh::per_face(per_face, *F, 1, o, sh::kThickness) != 0) successor = true;
        }
        if (successor && istesu(&one, &n6, &zero, &one, &o, &zero, &st) != 0) return kov::fail(status, st, 1, tag);
      }
    }
  }
  return 0;
}

// Runs the whole sequence, and the steps depend on their order: group marks, copies with their
// states, inversion, shells and volumes, final marks, side faces, journal. On failure it reports
// the number of the step through bftier and returns 1, leaving status as the failing step set it.
int32_t shltop(const int32_t* layers, const int32_t* sides, const int32_t* removed, const int32_t* nremoved,
               const double* thickness, const int32_t* F, const int32_t* per_face, int32_t* status) {
  *status = 0;
  (void)thickness;
  const char* tag = "SHLTOP;";
  sh::State& st = sh::state();
  st.layers = *layers;
  // The counts are saved before anything is added, because the later steps find the base records
  // and the layer blocks by them.
  st.saved[sh::kSupports] = count_of(blk::kSupport);
  st.saved[sh::kVolumes] = count_of(blk::kVolume);
  st.saved[sh::kShells] = count_of(blk::kShell);
  st.saved[sh::kFaces] = count_of(blk::kFace);
  st.saved[sh::kLoops] = count_of(blk::kLoop);
  st.saved[sh::kEdges] = count_of(blk::kEdge);
  st.saved[sh::kVertices] = count_of(blk::kVertex);
  const int32_t S = st.saved[sh::kSupports], F0 = st.saved[sh::kFaces], L0 = st.saved[sh::kLoops],
                E0 = st.saved[sh::kEdges], V0 = st.saved[sh::kVertices];
  auto failed = [&](int32_t diag) {
    bftier(&diag, tag, static_cast<int32_t>(strnlen(tag, 8)));
    return 1;
  };
  int32_t groups = 0, whole = 0;
  if (shlmcx(removed, nremoved, &groups, &whole, status) != 0) return failed(1);
  for (int32_t l = 1; l <= *layers; ++l) {
    if (shldpg(&S, &F0, &L0, &E0, &V0, status) != 0) return failed(2);
    const int32_t code = l == 1 ? 7 : 8;
    // The table is stepped by F while the face blocks are F0 long, so F has to equal the face
    // count of the loaded solid. The second layer starts 3 * F numbers in.
    if (shlppg(per_face + 3 * (l - 1) * *F, &code, &F0, &E0, &V0, status) != 0) return failed(3);
  }
  for (int32_t l = 1; l <= *layers; ++l) {
    if (sides[l - 1] != -1) continue;
    const int32_t a = l * F0 + 1, b = (l + 1) * F0;
    if (shlipi(&a, &b, status) != 0) return failed(6);
  }
  if (shlvdo(layers, &groups, &whole, &F0, status) != 0) return failed(7);
  // This replaces the group marks on the copies, so it can only follow shlvdo. Layers of side -1
  // get 1, others 2, and the removed base faces get 3 below.
  for (int32_t l = 1; l <= *layers; ++l)
    for (int32_t f = l * F0 + 1; f <= (l + 1) * F0; ++f)
      put<int16_t>(blk::kFace, f, face_at::kMark, static_cast<int16_t>(sides[l - 1] == -1 ? 1 : 2));
  for (int32_t k = 0; k < *nremoved; ++k) put<int16_t>(blk::kFace, removed[k], face_at::kMark, 3);
  if (*nremoved > 0) {
    if (shlbas(removed, nremoved, &E0, status) != 0) return failed(8);
    // The side faces are those appended after the last layer block: with F0 = 6 and two layers
    // they start at 19.
    const int32_t first = (*layers + 1) * F0 + 1, last = count_of(blk::kFace);
    if (shlpba(&first, &last, status) != 0) return failed(10);
  }
  {
    const int32_t one = 1;
    int32_t flag = 0;
    if (istozj(&one, &flag, status) != 0) return failed(9);
    // The descent is written only if istozj sets the flag, and only now, when the side faces exist
    // too.
    if (flag != 0 && istosh(layers, F, sides, per_face, status) != 0) return failed(9);
  }
  return 0;
}
