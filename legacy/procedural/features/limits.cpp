// The faces that limit a chain of edges to fillet: the faces along the
// chain and around its free ends merged through the topology library, and
// the faces that close the chain at its ends.
#include <cstring>
#include <vector>

#include "features_internal.h"
#include "fillet_common.h"
#include "kov/fail.h"
#include "kovfeatures.h"
#include "kovlxsystem_stubs.h"
#include "kovtopology.h"

using namespace kov::feat;

namespace {

// Edges and faces are table indices, and the chain arrives as parallel arrays: s1 and s2 hold its
// edges on the two sides, f1 and f2 the faces. istsif marks the faces concerned, lets istsf2
// gather from the marks into the merge table, and has istsf3 merge that list. Only then does it
// look for the faces closing the ends, so that search follows the links left by the merging. A
// merge that took place is finally reported and changes the volume's identifiers.
constexpr int32_t kMergedMessage = 3526;
constexpr int32_t kInconsistent = 161;
constexpr char kMergedText[] = "LIMITING FACES HAVE BEEN MERGED;";
constexpr int32_t kMessageLength = 72;

// An index outside the table gives 0 here and in the next three functions, so nested calls such as
// partner(next_of(e)) fall through to 0 without a check at each step.
int32_t partner(int32_t e) { return in_table(blk::kEdge, e) ? get(blk::kEdge, e, edge_at::kPartner) : 0; }
int32_t next_of(int32_t e) { return in_table(blk::kEdge, e) ? get(blk::kEdge, e, edge_at::kNext) : 0; }
int32_t previous_of(int32_t e) { return in_table(blk::kEdge, e) ? get(blk::kEdge, e, edge_at::kPrevious) : 0; }
int32_t face_of(int32_t e) { return in_table(blk::kEdge, e) ? get(blk::kEdge, e, edge_at::kFace) : 0; }

// istsf2 is handed no list of faces or edges, so marks left from an earlier round would count in
// the next one.
void clear_marks() {
  for (int32_t e = 1; e <= count_of(blk::kEdge); ++e) put<int16_t>(blk::kEdge, e, edge_at::kMark, 0);
  for (int32_t f = 1; f <= count_of(blk::kFace); ++f) put<int16_t>(blk::kFace, f, face_at::kMark, 0);
}

void mark_face(int32_t f) {
  if (in_table(blk::kFace, f)) put<int16_t>(blk::kFace, f, face_at::kMark, 1);
}

// The chain's faces marked 1 and its edges -1.
void mark_chain(const int32_t* s1, const int32_t* s2, const int32_t* f1, const int32_t* f2, int32_t n) {
  for (int32_t k = 0; k < n; ++k) {
    mark_face(f1[k]);
    mark_face(f2[k]);
    for (int32_t e : {s1[k], s2[k]})
      if (in_table(blk::kEdge, e)) put<int16_t>(blk::kEdge, e, edge_at::kMark, -1);
  }
}

}  // namespace

// The function returns 0 even when a step is refused, so callers must read the status. A limit of
// 0 asks for nothing, any other value for the closing face, and -1 also for the merge around that
// end. Where no closing face is found, the limit and edge keep their incoming values.
int32_t istsif(const int32_t* law, const int32_t* s1, const int32_t* s2, const int32_t* f1, const int32_t* f2,
               const int32_t* n, const int32_t* closed, const int32_t* merge_a, const int32_t* merge_b,
               const int32_t* third, const int32_t* flag_c, const int32_t* flag_d, const int32_t* save,
               int32_t* start_limit, int32_t* end_limit, int32_t* start_edge, int32_t* end_edge, int32_t* status) {
  (void)law, (void)third, (void)flag_c;
  *status = 0;
  OwnTable merge(wt::kIntegers), merged(wt::kIntegers);
  // A callee that failed without a status still fails the merge.
  auto refuse = [&](int32_t step) {
    if (*status == 0) *status = kInconsistent;
    trace(step, "ISTSIF  ");
    return 0;
  };
  // The ends are read below as s1[0] and s1[last], which needs at least one edge.
  if (*n < 1) return 0;
  const bool open = *closed != 1;
  auto merge_faces = [&](int32_t step) {
    const std::vector<int32_t> list = ints_of(merge);
    const int32_t count = merge.count();
    if (istsf3(list.data(), &count, data, merged.d, f1, f2, n, save, status) != 0 || *status != 0) return step;
    return 0;
  };
  if (*merge_a != 0) {
    clear_marks();
    mark_chain(s1, s2, f1, f2, *n);
    int32_t answer = 0;
    if (istsf2(data, merge.d, flag_d, &answer, status) != 0 || *status != 0) return refuse(2);
    if (const int32_t step = merge_faces(3)) return refuse(step);
  }
  const int32_t last = *n - 1;
  if (*merge_b != 0 && open) {
    // Emptied once for both ends, so the faces of the first merge are not handed over again.
    merge.d[wt::kCount] = 0;
    for (int side = 1; side <= 2; ++side) {
      if ((side == 1 ? *start_limit : *end_limit) != -1) continue;
      clear_marks();
      // Around the chain's end vertex, from the face after the chain on
      // one side to the face before it on the other.
      const int32_t from = side == 1 ? partner(next_of(s2[0])) : partner(next_of(s1[last]));
      const int32_t stop = side == 1 ? previous_of(s1[0]) : previous_of(s2[last]);
      int32_t e = from;
      // The walk ends at stop, whose face is still marked, or at a missing link; the count bounds
      // it when the links circle without meeting stop.
      for (int32_t walked = 0; in_table(blk::kEdge, e) && walked <= count_of(blk::kEdge); ++walked) {
        mark_face(face_of(e));
        if (e == stop) break;
        e = partner(next_of(e));
      }
      if (*flag_d == 0) mark_chain(s1, s2, f1, f2, *n);
      int32_t answer = 0;
      if (istsf2(data, merge.d, flag_d, &answer, status) != 0 || *status != 0) return refuse(4);
    }
    if (const int32_t step = merge_faces(5)) return refuse(step);
  }
  if (*start_limit != 0 && open) {
    // The neighbours on both sides of the chain must lie on one face. If both give face 7, the
    // limit becomes 7; with 7 and 9 nothing is written.
    const int32_t f = face_of(partner(previous_of(s1[0])));
    const int32_t e = partner(next_of(s2[0]));
    if (f > 0 && face_of(e) == f) *start_edge = e, *start_limit = f;
  }
  if (*end_limit != 0 && open) {
    const int32_t e = partner(next_of(s1[last]));
    const int32_t f = face_of(e);
    if (f > 0 && face_of(partner(previous_of(s2[last]))) == f) *end_edge = e, *end_limit = f;
  }
  if (merged.count() > 0) {
    char text[kMessageLength];
    // The message is a fixed field of 72 characters padded with blanks, copied without its
    // terminating zero.
    std::memset(text, ' ', sizeof text);
    std::memcpy(text, kMergedText, sizeof kMergedText - 1);
    const int32_t number = kMergedMessage, none = 0;
    solfct(&number, text, &none, kMessageLength);
    const int32_t f = face_of(s1[0]);
    const int32_t shell = in_table(blk::kFace, f) ? get(blk::kFace, f, face_at::kShell) : 0;
    const int32_t volume = in_table(blk::kShell, shell) ? get(blk::kShell, shell, shell_at::kVolume) : 0;
    // The identifier is saved before it is cleared, and a volume whose identifier is already 0
    // keeps the old one it has.
    if (in_table(blk::kVolume, volume) && get(blk::kVolume, volume, volume_at::kId) != 0) {
      put(blk::kVolume, volume, volume_at::kOldId, get(blk::kVolume, volume, volume_at::kId));
      put(blk::kVolume, volume, volume_at::kId, 0);
    }
  }
  return 0;
}
