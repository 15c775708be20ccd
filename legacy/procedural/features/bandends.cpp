// The count of the bands already built around a band's solid, and the end
// test of one side of a band in the relaxation loop.
#include "features_internal.h"
#include "fillet_common.h"
#include "kovfeatures.h"
#include "kovtopology.h"

using namespace kov::feat;

namespace {

constexpr int32_t kNoBand = 14, kInconsistent = 161;
constexpr int32_t kEdgeLink = 52;       // the ring of edge links
constexpr int32_t kEdgeStateWord = 70;  // 16-bit: 6 on an edge a fillet made
constexpr int16_t kFilletEdge = 6;
constexpr int16_t kCornerFace = -19, kCapFaces[2] = {-441, -442};

bool band_edge_mark(int16_t m) { return m == 1001 || m == 1002; }
bool cap_face(int32_t f) {
  if (!in_table(blk::kFace, f)) return false;
  const int16_t m = get<int16_t>(blk::kFace, f, face_at::kMark);
  return m == kCapFaces[0] || m == kCapFaces[1];
}
// Gives 0 for a face whose loop index is outside the table. Later loops of the face are not looked
// at, and f itself must already be a valid face.
int32_t first_edge_of(int32_t f) {
  const int32_t loop = get(blk::kFace, f, face_at::kLoop);
  return in_table(blk::kLoop, loop) ? get(blk::kLoop, loop, loop_at::kEdge) : 0;
}
int32_t first_shell(int32_t volume) { return get(blk::kVolume, volume, volume_at::kShell); }

// Walks the ring of edge links from e: false when it meets a fillet edge
// or does not come back within the table (traced).
bool clean_ring(int32_t e) {
  const int32_t n = count_of(blk::kEdge);
  // The walk starts one link after e, so the state of e itself is not tested. A link that leaves
  // the table ends the walk with true, just as coming back to e does.
  int32_t r = get(blk::kEdge, e, kEdgeLink);
  for (int32_t length = 1; in_table(blk::kEdge, r) && r != e; ++length) {
    if (get<int16_t>(blk::kEdge, r, kEdgeStateWord) == kFilletEdge) return false;
    // A ring through all n edges meets n - 1 others before e, so a greater length means that the
    // links circle without reaching e.
    if (length > n) {
      trace(-length, "ISFSER_BIZARRE;");
      return false;
    }
    r = get(blk::kEdge, r, kEdgeLink);
  }
  return true;
}

}  // namespace

// Counts runs of marked edges in the first loops of the solid's faces, adding one where a run
// starts. A band outside the volume table fails with status 14, while a volume without a valid
// shell succeeds with a count of 0.
int32_t isfnec(const int32_t* band, int32_t* count, int32_t* status) {
  *status = 0;
  *count = 0;
  if (*band < 1 || !in_table(blk::kVolume, *band)) {
    *status = kNoBand;
    trace(1 + 100 * kNoBand, "ISFNEC  ");
    return 1;
  }
  const int32_t shell = first_shell(*band);
  if (!in_table(blk::kShell, shell)) return 0;
  const int32_t nf = count_of(blk::kFace), ne = count_of(blk::kEdge);
  int32_t f = get(blk::kShell, shell, shell_at::kFace);
  // The bound on faces ends a list that circles back on itself, which would otherwise never leave
  // the table.
  for (int32_t faces = 0; in_table(blk::kFace, f) && faces <= nf; ++faces) {
    const int16_t mark = get<int16_t>(blk::kFace, f, face_at::kMark);
    const int32_t first = first_edge_of(f);
    if (mark != kCornerFace && !cap_face(f) && in_table(blk::kEdge, first)) {
      int32_t e = first;
      for (int32_t edges = 0; edges <= ne; ++edges) {
        const int32_t before = get(blk::kEdge, e, edge_at::kPrevious);
        const bool before_marked = in_table(blk::kEdge, before) && band_edge_mark(get<int16_t>(blk::kEdge, before, edge_at::kMark));
        // With marks 1001, 1002, 0, 1001 round a loop, the first edge follows the marked fourth
        // and the second follows the first, so just the fourth counts and the loop adds 1. A loop
        // marked all the way round has no start and adds 0.
        if (band_edge_mark(get<int16_t>(blk::kEdge, e, edge_at::kMark)) && !before_marked) ++*count;
        e = get(blk::kEdge, e, edge_at::kNext);
        if (!in_table(blk::kEdge, e) || e == first) break;
      }
    }
    f = get(blk::kFace, f, face_at::kNext);
  }
  return 0;
}

// Takes faces off one side of the band when extension is non-zero, then retires the band if no
// face remains. The caller must read status as well as the return value: 0 with status -1 means
// that the band is finished.
int32_t isfser(const int32_t* band, const int32_t* side, const int32_t* extension, int32_t* status) {
  *status = 0;
  Steps s{status};
  const int32_t zero = 0, one = 1, four = 4;
  int32_t work = 0;
  auto body = [&]() -> int32_t {
    if (isfdfa(band, &zero, &work, side, &one, status) != 0) return s.set_step(5);
    if (*extension != 0) {
      // The bound stops the loop if isfdfr keeps naming a face that was already handed to isfdfa.
      const int32_t most = count_of(blk::kFace) + 1;
      for (int32_t passes = 0; passes <= most; ++passes) {
        int32_t face = 0;
        if (isfdfr(band, side, &zero, &face, status) != 0) return s.set_step(1);
        if (face == 0) break;
        if (!in_table(blk::kFace, face)) return s.set_step(1, kInconsistent);
        bool again = true;
        if (!cap_face(face)) {
          int32_t ends[2] = {}, e1 = 0, e2 = 0;
          if (isfdaf(&face, side, ends, &e1, &e2, status) != 0) return s.set_step(4);
          // Both end edges must be valid, and e1 and e2 must name the same edge. A corner face
          // does not qualify.
          const bool usable = get<int16_t>(blk::kFace, face, face_at::kMark) != kCornerFace &&
                              in_table(blk::kEdge, ends[0]) && in_table(blk::kEdge, ends[1]) &&
                              in_table(blk::kEdge, e1) && e1 == e2;
          if (usable && clean_ring(ends[0]) && clean_ring(ends[1])) {
            again = false;
            // The shared edge loses its curve and becomes its own partner, so it no longer leads
            // to an edge of another face.
            put(blk::kEdge, e1, edge_at::kCurve, 0);
            put(blk::kEdge, e1, edge_at::kPartner, e1);
          }
        }
        if (!again) {
          // The cap faces across the band's own edges of the end face go
          // with it.
          const int32_t first = first_edge_of(face), ne = count_of(blk::kEdge);
          int32_t e = first;
          for (int32_t edges = 0; in_table(blk::kEdge, e) && edges <= ne; ++edges) {
            if (band_edge_mark(get<int16_t>(blk::kEdge, e, edge_at::kMark))) {
              const int32_t p = get(blk::kEdge, e, edge_at::kPartner);
              // A partner outside the table gives face 0, which cap_face rejects.
              const int32_t across = in_table(blk::kEdge, p) ? get(blk::kEdge, p, edge_at::kFace) : 0;
              if (cap_face(across) && isfdfa(band, &one, &across, &zero, &one, status) != 0) return s.set_step(7);
            }
            e = get(blk::kEdge, e, edge_at::kNext);
            if (e == first) break;
          }
        }
        if (isfdfa(band, &one, &face, &zero, &one, status) != 0) return s.set_step(2);
      }
    }
    // Complete when the band has no face left.
    int32_t face = 0;
    if (isfdfr(band, &one, &one, &face, status) != 0) return s.set_step(3);
    if (face != 0) return 0;
    if (isfdfa(band, &zero, &work, &four, &one, status) != 0) return s.set_step(6);
    // The shell index has to be read before the volume's word is overwritten with -1, or the shell
    // could not be marked in turn.
    const int32_t shell = first_shell(*band);
    put(blk::kVolume, *band, volume_at::kShell, -1);
    if (in_table(blk::kShell, shell)) put(blk::kShell, shell, shell_at::kNext, -1);
    *status = -1;
    return 0;
  };
  body();
  // The traced number packs both values: step 1 with status 161 gives 16101.
  if (s.step != 0) trace(s.step + 100 * *status, "ISFSER  ");
  return s.step != 0 ? 1 : 0;
}
