// The marking of the topology that a face draft changes, in `topolo`:
// after each group the drafted faces take their new supports and the edges
// and vertices around them are renamed and cleared for the geometry to be
// computed again, with a draft code per edge in the edge slot (istde3);
// after all groups the volume is renamed, coplanar faces merged, the faces
// met by a drafted face extended and the curves of smoothed edges
// recomputed (istde8, istis0).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "draft_internal.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_tables.h"
#include "kovtopology.h"
#include "kovtopology_draft.h"

using namespace kov::feat;
using namespace kov::feat::draft;

namespace {

// Types 253 and 254 are cutting elements that istde8 opens to read their faces one by one; a type
// 6 element is itself the face.
constexpr int32_t kPlaneType = 4, kFaceType = 6, kFrontier = 253, kBlock = 254;
constexpr int32_t kEdges = 2;  // the slot kind of the edges

int32_t edge_word(int32_t e, int32_t at) { return get(blk::kEdge, e, at); }
int16_t edge_half(int32_t e, int32_t at) { return get<int16_t>(blk::kEdge, e, at); }

// Renaming: the identifier moves to the second word and the state flags
// say new.
void rename_face(int32_t f) {
  if (!in_table(blk::kFace, f)) return;
  const int32_t id = get(blk::kFace, f, face_at::kId);
  // A face already renamed has identifier 0. Stopping here keeps its old identifier from being
  // overwritten with 0 when a second edge leads to the same face.
  if (id == 0) return;
  put(blk::kFace, f, face_at::kOldId, id);
  put(blk::kFace, f, face_at::kId, 0);
  put<int16_t>(blk::kFace, f, mark_at::kFaceNew, 1);
  put<int16_t>(blk::kFace, f, mark_at::kFaceKept, 0);
}
// Unlike rename_face, this sets the flags again even when the identifier has already moved, so the
// last caller's flag stands: 1 around a drafted face, 3 in a fan.
void rename_edge(int32_t e, int16_t flag66) {
  const int32_t id = edge_word(e, edge_at::kId);
  if (id != 0) {
    put(blk::kEdge, e, edge_at::kOldId, id);
    put(blk::kEdge, e, edge_at::kId, 0);
  }
  put<int16_t>(blk::kEdge, e, mark_at::kEdgeNew, flag66);
  put<int16_t>(blk::kEdge, e, mark_at::kEdgeKept, 0);
  put<int16_t>(blk::kEdge, e, mark_at::kEdgeFlag, 2);
}
// Only 1 and -1 are doubled, so an edge reached several times stays at 2 or -2 and its sign is
// kept. istis0 halves the value again once it has a curve.
void double_sense(int32_t e) {
  const int16_t s = edge_half(e, edge_at::kSense);
  if (s == 1 || s == -1) put<int16_t>(blk::kEdge, e, edge_at::kSense, static_cast<int16_t>(2 * s));
}
// Curve and the points of both vertex records cleared.
void clear_geometry(int32_t e) {
  put(blk::kEdge, e, edge_at::kCurve, 0);
  for (int32_t at : {edge_at::kStart, edge_at::kEnd}) {
    const int32_t v = edge_word(e, at);
    if (in_table(blk::kVertex, v)) put(blk::kVertex, v, vertex_at::kPoint, 0);
  }
}

int32_t element_of(int32_t id) {
  int32_t element = 0, st = 0;
  giucnz(&id, &element, &st);
  return element;
}

int32_t support_id(int32_t e) {
  const int32_t s = edge_word(e, edge_at::kSupport);
  return in_table(blk::kSupport, s) ? get(blk::kSupport, s, support_at::kId) : 0;
}
int32_t type_of_id(int32_t id) {
  int32_t element = element_of(id), type = 0, subtype = 0;
  if (element == 0) return 0;
  lectyp(&element, &type, &subtype);
  return type;
}

// status := what todier makes of it for a message kind.
void status_from_todier(int32_t kind, int32_t* status) {
  // fresh starts as the current status, so the status survives if todier leaves it alone.
  int32_t fresh = *status, flag = 1;
  todier(&kind, "TODDEG  ", status, &fresh, &flag, 8);
  *status = fresh;
}

// The elements go where toderi passes its faces; the other lists have a count of zero and take the
// same pointer only to fill the argument.
void report(const int32_t* elements, int32_t n) {
  const int32_t twelve = 12, zero = 0;
  int32_t work = 0, stop = 0;
  todrsx(&twelve, &zero, &zero, elements, &n, elements, &zero, &work, &zero, elements, &zero, "", &zero, &stop, 0);
}

// The error report of the marking: the solid and the elements of the
// face's two identifiers.
void marking_report(int32_t j, int32_t f, int32_t* status) {
  int32_t solid = 0, st = 0;
  istqjv(&j, &solid, &st);
  // A renamed face has 0 as its identifier and its former one in kOldId, so both are looked up and
  // the report works before and after rename_face.
  int32_t elements[3] = {element_of(solid), 0, 0};
  if (in_table(blk::kFace, f))
    elements[1] = element_of(get(blk::kFace, f, face_at::kId)), elements[2] = element_of(get(blk::kFace, f, face_at::kOldId));
  status_from_todier(4, status);
  report(elements, 3);
  trace_text(*status, "ISTDE3;");
}

int32_t code_of(int32_t slot, int32_t e) { return slot_word(kEdges, slot, e); }
void set_code(int32_t slot, int32_t e, int32_t v) { set_slot_word(kEdges, slot, e, v); }

// The edges of a face in loop order (isblva).
std::vector<int32_t> face_edges(int32_t f) {
  std::vector<int32_t> edges;
  int32_t loop = 0, previous = 0, edge = 0;
  // The size test ends the walk if the chain of edges never closes. Callers loop over the finished
  // copy, so they can change edge records without disturbing the walk.
  while (isblva(&f, &loop, &previous, &edge) == 0 && edges.size() <= static_cast<std::size_t>(count_of(blk::kEdge))) {
    edges.push_back(edge);
    previous = edge;
  }
  return edges;
}
// The faces of the loaded solid (isblvf).
std::vector<int32_t> solid_faces(int32_t j) {
  std::vector<int32_t> faces;
  int32_t previous = 0, face = 0;
  while (isblvf(&j, &previous, &face) == 0 && faces.size() <= static_cast<std::size_t>(count_of(blk::kFace))) {
    faces.push_back(face);
    previous = face;
  }
  return faces;
}

}  // namespace

// Works in two passes, first the faces marked 1 with their edges, then the fans of edges at the
// vertices between them. Returns 0 even on failure, so the caller must look at *status.
int32_t istde3(const int32_t* j, void* records_base, const int32_t* count, const int32_t*, const int32_t*,
               const int32_t* slot, int32_t* status) {
  *status = 0;
  const Records rec{records_base};
  for (int32_t f : solid_faces(*j)) {
    // A treated face gets mark -1 below, so a later call passes over it for as long as that mark
    // stands.
    if (get<int16_t>(blk::kFace, f, face_at::kMark) != 1) continue;
    int32_t work = 0, support = 0, number = 0;
    if (toifjs(&f, records_base, count, &work, &support, &number, status) != 0) {
      marking_report(*j, f, status);
      return 0;
    }
    // Record numbers start at 1; a number outside 1 to *count means that no record is updated for
    // this face.
    if (number >= 1 && number <= *count) rec.set(number, rw::kWork, 1);
    for (int32_t k = 1; k <= *count; ++k)
      if (rec.get(k, rw::kFaceIndex) == f) rec.set(k, rw::kWork, 1);
    put<int16_t>(blk::kFace, f, face_at::kMark, -1);
    rename_face(f);
    if (number >= 1 && number <= *count) {
      // Doubling the orientation, 1 to 2 or -1 to -2, takes the record out of this test, so todeos
      // is not called a second time for it.
      const int32_t o = rec.get(number, rw::kOrientation);
      if ((o == 1 || o == -1) && get<int16_t>(blk::kFace, f, face_at::kOrientation) != o) {
        // The work word that toifjs gave for the face.
        const int32_t zero = 0;
        todeos(&zero, &zero, &work, status);
        rec.set(number, rw::kOrientation, 2 * o);
      }
    }
    for (int32_t e : face_edges(f)) {
      // The edge's curve belongs to the former support, so it is cleared together with the change
      // of support.
      put(blk::kEdge, e, edge_at::kSupport, support);
      clear_geometry(e);
      rename_edge(e, 1);
      double_sense(e);
      const int16_t mark = edge_half(e, edge_at::kMark);
      // The fan search below steps over edges marked -2.
      if (mark == 2) put<int16_t>(blk::kEdge, e, edge_at::kMark, -2);
      // Across an edge marked 1 the neighbouring face keeps its support, but the partner edge
      // loses its geometry and both it and that face are renamed.
      if (mark == 1) {
        const int32_t p = edge_word(e, edge_at::kPartner);
        if (in_table(blk::kEdge, p)) {
          clear_geometry(p);
          rename_edge(p, 1);
          double_sense(p);
          rename_face(edge_word(p, edge_at::kFace));
        }
      }
    }
  }
  if (istde2(j, status) != 0) {
    trace_text(2 * 1000 + *status, "ISTDE3;");
    return 0;
  }
  // Fans about the vertex between each marked edge and the next.
  const int32_t ne = count_of(blk::kEdge);
  // These return 0 for an index outside the table, so chains such as previous(partner(k)) end in 0
  // instead of reading a record that is not there.
  auto next = [&](int32_t e) { return in_table(blk::kEdge, e) ? edge_word(e, edge_at::kNext) : 0; };
  auto partner = [&](int32_t e) { return in_table(blk::kEdge, e) ? edge_word(e, edge_at::kPartner) : 0; };
  auto previous = [&](int32_t e) { return in_table(blk::kEdge, e) ? edge_word(e, edge_at::kPrevious) : 0; };
  for (int32_t k = 1; k <= ne; ++k) {
    if (edge_half(k, edge_at::kMark) != 1) continue;
    const int32_t n = next(k);
    if (!in_table(blk::kEdge, n)) continue;
    // The fan turns about the vertex where k ends, by next(partner(e)). This is the half edge
    // arriving there just before the partner of k, hence the last partner the turn should meet.
    const int32_t stop = previous(partner(k));
    int32_t start = 0;
    const int16_t nm = edge_half(n, edge_at::kMark);
    if (nm == 1) {
      // Both k and n are drafted edges, so the fan starts just past n. With one further edge a at
      // the vertex, start is a, its partner equals stop, and a alone is coded.
      start = next(partner(n));
    } else if (nm == -2) {
      int32_t cur = n;
      // Edges marked -2 are passed over until another edge or the partner of k is met; the guard
      // bounds the turn by the number of edges.
      for (int32_t guard = 0; guard <= ne && in_table(blk::kEdge, cur) && edge_half(cur, edge_at::kMark) == -2 &&
                              cur != partner(k);
           ++guard)
        cur = next(partner(cur));
      // The turn came right round to k without finding an edge to end on, which is reported as a
      // failure on the face of k.
      if (partner(cur) == k) {
        marking_report(*j, edge_word(k, edge_at::kFace), status);
        return 0;
      }
      // When the partner of cur is already the stop, nothing lies between, and start stays 0 so
      // the loop below does not run.
      if (partner(cur) != stop) start = next(partner(cur));
    }
    for (int32_t e = start, guard = 0; in_table(blk::kEdge, e) && guard <= ne; ++guard) {
      const int32_t p = partner(e);
      const int32_t code = edge_half(e, edge_at::kConvexity) != 0 ? kSharpCode
                           : edge_half(e, edge_at::kSense) > 0    ? kSmoothPlus
                                                                  : kSmoothMinus;
      const int32_t old = code_of(*slot, e);
      // An edge can lie in the fans of both its vertices. Codes 1 and 2 are kept, the same code
      // stays, and two different ones become mixed: kSmoothPlus followed by kSmoothMinus gives
      // kMixedCode.
      const int32_t fresh = (old == 1 || old == 2) ? old : (old != 0 && old != code) ? kMixedCode : code;
      // Both halves of the edge take the same code, and the faces on both sides are renamed
      // because their boundary changes.
      for (int32_t x : {e, p}) {
        if (!in_table(blk::kEdge, x)) continue;
        set_code(*slot, x, fresh);
        double_sense(x);
        clear_geometry(x);
        rename_edge(x, 3);
        rename_face(edge_word(x, edge_at::kFace));
      }
      // Tested after the marking, so the last edge of the fan is coded too.
      if (p == stop) break;
      e = next(p);
    }
  }
  return 0;
}

// Recomputes the curves of an edge and its partner through shleam. The edge must have a partner
// record, as p is used without a test. Returns 1 with *status set on failure, otherwise 0.
int32_t istis0(const int32_t* edge, const int32_t* kind, int32_t* status) {
  *status = 0;
  int32_t step = 0;
  auto end = [&]() {
    if (*status != 0) trace_text(step * 1000 + *status, "ISTIS0  ;");
    return *status != 0 ? 1 : 0;
  };
  const int32_t e = *edge, p = edge_word(e, edge_at::kPartner);
  int32_t curves[2] = {edge_word(e, edge_at::kCurve), edge_word(p, edge_at::kCurve)};
  int32_t supports[2] = {}, types[2] = {};
  for (int s = 0; s < 2; ++s) {
    const int32_t start = -1, finish = -2;
    int32_t words[2] = {};
    double vector[3] = {};
    // The trace combines step and status: a failure here shows as 1001, one in the next lookup as
    // 2002.
    if (isglcz(&curves[s], &start, &finish, words, vector, status) != 0) return *status = 1, step = 1, end();
    supports[s] = words[1];
    int32_t element = 0, st = 0;
    if (giucnz(&supports[s], &element, &st) != 0) return *status = 2, step = 2, end();
    int32_t subtype = 0, address = 0, length = 0;
    const int32_t two = 2;
    lectyp(&element, &types[s], &subtype);
    adres1(&element, &two, &address, &length);
  }
  // Between two planes no curve is computed: the edge is flagged 3 and its curve and vertex points
  // are cleared, and this counts as success.
  if (types[0] == kPlaneType && types[1] == kPlaneType) {
    put<int16_t>(blk::kEdge, e, mark_at::kEdgeNew, 3);
    clear_geometry(e);
    return end();
  }
  double reals[2] = {};
  for (int s = 0; s < 2; ++s)
    if (types[s] == 5) {
      int32_t st = 0;
      teta1(&curves[s], &supports[s], &reals[s], &st);
    }
  int32_t n1 = curves[0], n2 = curves[1], flags[2] = {};
  // A failure of shleam is not passed on. The old curves are put back and the flags alone decide
  // what follows.
  if (shleam(kind, &curves[0], &curves[1], &reals[0], &reals[1], &n1, &n2, flags, status) != 0 || *status != 0)
    n1 = curves[0], n2 = curves[1], *status = 0;
  // Kind 1 needs only the first flag, kind 2 only the second, and another kind needs both.
  if ((flags[0] != 0 || *kind == 2) && (flags[1] != 0 || *kind == 1)) {
    put(blk::kEdge, e, edge_at::kCurve, n1);
    put(blk::kEdge, p, edge_at::kCurve, n2);
    for (int32_t x : {e, p}) {
      for (int32_t at : {edge_at::kStart, edge_at::kEnd}) put(blk::kVertex, edge_word(x, at), vertex_at::kPoint, 0);
      // The sense goes back from 2 to 1 or -2 to -1, undoing double_sense now that the edge has
      // its curve.
      const int16_t s = edge_half(x, edge_at::kSense);
      if (s == 2 || s == -2) put<int16_t>(blk::kEdge, x, edge_at::kSense, static_cast<int16_t>(s / 2));
    }
    return end();
  }
  const int32_t one = 1, sixteen = 16, zero = 0, two = 2;
  const double none[3] = {};
  // The two supports are recorded for the error report; end() then returns 1 only if *status is
  // nonzero after this call.
  isterw(&one, &sixteen, &zero, none, &two, supports, status);
  step = 3;
  return end();
}

// The passes depend on their order: merging first, then the face marks and senses, then the
// extensions, and the smoothed curves last. Returns 0 even on failure, with the outcome in
// *status; pair_list receives two words for each of the *pairs merges.
int32_t istde8(const int32_t* j, void* records_base, const int32_t* count, const int32_t* cutting,
               const int32_t* cutting_flag, const int32_t* slot, int32_t* pairs, int32_t* pair_list,
               const double* definition, int32_t* status) {
  *status = 0;
  *pairs = 0;
  const Records rec{records_base};
  OwnTable supports{wt::kIntegers};
  int32_t step = 0;
  auto end = [&]() {
    if (step != 0) trace_text(step * 1000 + *status, "ISTDE8;");
    return 0;
  };
  auto fail = [&](int32_t s, int32_t code) {
    step = s, *status = code;
    return end();
  };
  // The volume is new.
  {
    const int32_t id = get(blk::kVolume, 1, volume_at::kId);
    if (id != 0) put(blk::kVolume, 1, volume_at::kOldId, id), put(blk::kVolume, 1, volume_at::kId, 0);
    put<int16_t>(blk::kVolume, 1, mark_at::kVolumeNew, 1);
    put<int16_t>(blk::kVolume, 1, mark_at::kVolumeKept, 0);
  }
  const int32_t ne = count_of(blk::kEdge);
  for (int32_t k = 1; k <= ne; ++k) {
    // An edge whose next is not positive is out of use. The same test after istcof tells whether
    // the merge removed edge k.
    if (edge_word(k, edge_at::kNext) <= 0) continue;
    const int32_t p = edge_word(k, edge_at::kPartner), code = code_of(*slot, k);
    if (!in_table(blk::kEdge, p)) continue;
    int32_t fk = edge_word(k, edge_at::kFace), fp = edge_word(p, edge_at::kFace);
    // The last digit of the code must be 3, as in 13 or 23; the edge must also lie between faces
    // with one and the same plane as support.
    if (edge_half(k, edge_at::kConvexity) == 0 && code % 10 == 3) {
      if (type_of_id(support_id(k)) == kPlaneType && support_id(p) == support_id(k)) {
        int32_t words[3] = {};
        if (istcof(&fk, &fp, words, status) != 0) return fail(1, *status);
        if (edge_word(k, edge_at::kNext) <= 0) {
          // The partner's face is written first, then the face of k, both as read before the
          // merge.
          pair_list[2 * *pairs] = fp, pair_list[2 * *pairs + 1] = fk;
          ++*pairs;
        }
      }
    } else if (edge_half(k, edge_at::kConvexity) != 0 && code == kSharpCode) {
      const int32_t zero = 0;
      int32_t work = 0;
      if (istsia(&fk, &fp, &zero, &work, status) != 0) return fail(1, *status);
    }
  }
  // This has to precede the sense pass below, which takes only edges without a curve.
  for (int32_t k = 1; k <= ne; ++k)
    if (edge_half(k, edge_at::kConvexity) != 0 && code_of(*slot, k) == kSharpCode && edge_word(k, edge_at::kCurve) != 0)
      put(blk::kEdge, k, edge_at::kCurve, 0);
  // The face marks left by istde3 are dropped and reused: from here 1 means a face whose record
  // has a surface, and the later passes visit only faces marked 0.
  for (int32_t f = 1; f <= count_of(blk::kFace); ++f) put<int16_t>(blk::kFace, f, face_at::kMark, 0);
  for (int32_t r = 1; r <= *count; ++r)
    if (rec.get(r, rw::kSurface) > 0 && in_table(blk::kFace, rec.get(r, rw::kFaceIndex)))
      put<int16_t>(blk::kFace, rec.get(r, rw::kFaceIndex), face_at::kMark, 1);
  for (int32_t k = 1; k <= ne; ++k) {
    const int16_t s = edge_half(k, edge_at::kSense);
    // Only unnamed edges still in use and without a curve are doubled; one already at 2 or -2 is
    // left, so it cannot reach 4.
    if (s != 2 && s != -2 && edge_word(k, edge_at::kId) == 0 && edge_word(k, edge_at::kNext) > 0 &&
        edge_word(k, edge_at::kCurve) == 0)
      put<int16_t>(blk::kEdge, k, edge_at::kSense, static_cast<int16_t>(2 * s));
  }
  // Supports of the cutting element's faces.
  {
    int32_t want = std::max(count_of(blk::kSupport), 1), extra = 0, st = 0;
    if (sorall(data, supports.d, &want, &extra, &st) != 0) return fail(5, 36);
  }
  auto add_support = [&](int32_t face) {
    int32_t s = 0, kind = 0, id = 0, st = 0;
    if (recfon(&face, &s, &kind) != 0 || giurec(&s, &id, &st) != 0) return false;
    // A full table is enlarged by one entry plus eight spare ones, so that not every added support
    // needs a new allocation.
    if (supports.count() >= supports.d[wt::kCapacity]) {
      int32_t want = supports.count() + 1, extra = 8;
      if (sorall(data, supports.d, &want, &extra, &st) != 0) return false;
    }
    supports.d[wt::kCount] += 1;
    set_int_at(data, supports.d, supports.count(), id);
    return true;
  };
  if (*cutting_flag != 0 && *cutting != 0) {
    int32_t element = 0, type = 0, subtype = 0;
    if (giucnz(cutting, &element, status) != 0) return fail(1, *status);
    lectyp(&element, &type, &subtype);
    if (type == kFaceType) {
      if (!add_support(element)) return fail(1, 27);
    } else if (type == kBlock || type == kFrontier) {
      // The cutting element's sons are read one after another, and a single one without a readable
      // support refuses the whole element with 27.
      int32_t n = 0, cursor = 0, next = 0, code = 0, son = 0;
      lectp0(&element, &n);
      while (lecpas(&element, &cursor, &next, &code, &son) == 0) {
        cursor = next;
        if (!add_support(son)) return fail(1, 27);
      }
    } else {
      return fail(6, 27);
    }
    if (supports.count() > 1) {
      int32_t n = supports.count();
      // The count is passed by address and read back, so the searches below cover just what kictri
      // leaves in the table.
      kictri(reinterpret_cast<int32_t*>(kov::byte_at(data, 4 * static_cast<std::ptrdiff_t>(supports.d[wt::kPosition]))), &n);
      supports.d[wt::kCount] = n;
    }
  }
  auto among_supports = [&](int32_t id) {
    for (int32_t k = 1; k <= supports.count(); ++k)
      if (int_at(data, supports.d, k) == id) return true;
    return false;
  };
  // The faces met by a drafted face are extended.
  for (int32_t f : solid_faces(*j)) {
    if (get<int16_t>(blk::kFace, f, face_at::kMark) != 0) continue;
    for (int32_t e : face_edges(f)) {
      if (edge_half(e, edge_at::kConvexity) == 0 || edge_word(e, edge_at::kId) != 0) continue;
      if (code_of(*slot, e) != kSharpCode && edge_word(e, edge_at::kCurve) != 0) continue;
      const int32_t sid = support_id(e);
      // The cutting element's supports are exempt from extension only when there are at least two;
      // with a single one the edge is treated like the others.
      if (supports.count() > 1 && among_supports(sid)) continue;
      const int32_t pf = edge_word(edge_word(e, edge_at::kPartner), edge_at::kFace);
      int32_t r = 0;
      // The face across the edge must be the first or second face of a record, and the lowest
      // record number wins. Without one the edge does not meet a draft and is skipped.
      for (int32_t q = 1; q <= *count && r == 0; ++q)
        if (rec.get(q, rw::kFaceIndex) == pf || rec.get(q, rw::kSecondFace) == pf) r = q;
      if (r == 0) continue;
      const int32_t w = rec.get(r, rw::kBlock);
      const double length = 2.0 * std::max(std::abs(block_real(definition, w, 5)), std::abs(block_real(definition, w, 6)));
      // The sine is never taken below that of 10 degrees. With reals 4 to 6 at 87, 40 and -60, the
      // length is 120, sin 3 degrees (0.052) gives way to 0.174, and the extension is about 20.8.
      const double s = std::max(std::sin((90.0 - block_real(definition, w, 4)) * 0.017453292519943295),
                                std::sin(0.17453292519943295));
      const double extension = s * length;
      int32_t element = 0;
      if (giucnz(&sid, &element, status) != 0) return fail(4, *status);
      int32_t type = 0, subtype = 0;
      lectyp(&element, &type, &subtype);
      if (type == kPlaneType) continue;
      const int32_t one = 1;
      int32_t work = 0;
      // On failure the report names the solid, the support and the edge's old identifier, since
      // the edge has no current one.
      if (istexa(&e, &one, &extension, &work, status) != 0) {
        status_from_todier(7, status);
        int32_t solid = 0, st = 0;
        istqjv(j, &solid, &st);
        const int32_t elements[3] = {element_of(solid), element, element_of(edge_word(e, edge_at::kOldId))};
        report(elements, 3);
        step = 9;
        return end();
      }
      const int32_t sr = edge_word(e, edge_at::kSupport);
      // Each record using the same support record as this edge gets the support's identifier as
      // its surface.
      for (int32_t q = 1; q <= *count; ++q)
        if (rec.get(q, rw::kSupport) == sr) rec.set(q, rw::kSurface, sid);
    }
  }
  // Curves of the edges the draft made smooth.
  for (int32_t f : solid_faces(*j)) {
    if (get<int16_t>(blk::kFace, f, face_at::kMark) != 0) continue;
    for (int32_t e : face_edges(f)) {
      if (edge_half(e, edge_at::kConvexity) != 0 || edge_word(e, edge_at::kId) != 0) continue;
      const int32_t code = code_of(*slot, e);
      if (code == kMixedCode || code == kSmoothPlus || code == kSmoothMinus) {
        // The tens of the code give the kind for istis0: 10 to 19 yield 1 and 20 to 29 yield 2.
        const int32_t kind = code / 10;
        if (istis0(&e, &kind, status) != 0) {
          status_from_todier(6, status);
          int32_t solid = 0, st = 0;
          istqjv(j, &solid, &st);
          const int32_t elements[3] = {element_of(solid), element_of(support_id(e)),
                                       element_of(edge_word(e, edge_at::kOldId))};
          report(elements, 3);
          step = 3;
          return end();
        }
        const int32_t p = edge_word(e, edge_at::kPartner);
        // istis0 has handled both halves, so the partner's code is made negative to keep it from
        // being computed again. A code 13 becomes -13 here and returns to 13 when the walk reaches
        // the partner through its own face.
        if (in_table(blk::kEdge, p)) set_code(*slot, p, -code_of(*slot, p));
      } else if (code < 0) {
        set_code(*slot, e, -code);
      }
    }
  }
  return end();
}
