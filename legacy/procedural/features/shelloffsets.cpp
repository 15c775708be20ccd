// The offset surfaces of the shell's groups: the edges each group carries
// marked, the support of every group offset by its thickness (and
// extended by its amounts), the new surface written into the group and
// into the support records of its faces, the most serious failure named,
// and the offsets checked to meet along the smooth edges between groups
// that carry a vertex solution.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/kovcurves.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovgeometry.h"
#include "kovgeometry_contourjoins.h"
#include "kovgeometry_preliminary.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "kovpending.h"
#include "kovtopology.h"
#include "kovtopology_shell.h"
#include "shell_internal.h"

using namespace kov::feat;
namespace sh = kov::feat::shell;

namespace {

// These are values for *status, passed as the st argument of fail and report; the list at
// kNoOffset holds values for *message. The two travel separately, so one status can come with
// different messages.
constexpr int32_t kBadTopology = 161, kDegenerate = 23, kNoElement = 14, kUnreadSurface = 202, kNoPreliminary = 201, kEndKept = 89,
                  kNoRoom = 36, kNotBuilt = 3999, kUnread = 100, kRejected = 142;
constexpr int32_t kPreliminaryRoom = 4096;  // words beyond the support's for its preliminary surface
constexpr int32_t kLineWire = 2, kCurveWire = 3;  // wire elements of a line, of a curve
constexpr int32_t kNoOffset = 1024, kNotDefined = 4931, kNoMapping = 4926, kNoExtension = 4927, kCurveKept = 4932,
                  kSolvedFailed = 4930, kNotMeeting = 3692;

// The tables are numbered from 1: with per = 5, entry 3 starts at word 10. The widening to
// ptrdiff_t comes before the product, so a large table does not overflow 32 bits.
int32_t* row(int32_t* table, int32_t per, int32_t k) { return table + static_cast<std::ptrdiff_t>(per) * (k - 1); }

// A higher rank is more serious. A failure without a message (0) outranks the named ones, and a
// message not listed, such as kNotDefined, ranks lowest. shlofa replaces its kept message only on
// a strictly higher rank, so between equals the first group's stands.
int32_t rank_of(int32_t message) {
  switch (message) {
    case 0: return 7;
    case kSolvedFailed: return 6;
    case kNoOffset: return 5;
    case kNoMapping: return 4;
    case kNoExtension: return 3;
    default: return 1;
  }
}

// The edge records of the faces of new volume v, face by face; false on a
// broken chain.
bool faces_of(int32_t v, std::vector<int32_t>* faces) {
  const int32_t nf = count_of(blk::kFace), ns = count_of(blk::kShell);
  int32_t guard = 0;
  for (int32_t s = get(blk::kVolume, v, volume_at::kShell); s != 0; s = get(blk::kShell, s, shell_at::kNext)) {
    // A chain longer than the table has records must have closed on itself, so the counters end
    // the walk. On false the vector still holds the faces gathered so far.
    if (s < 0 || s > ns || ++guard > ns) return false;
    for (int32_t f = get(blk::kShell, s, shell_at::kFace), g = 0; f > 0; f = get(blk::kFace, f, face_at::kNext)) {
      if (f > nf || ++g > nf) return false;
      faces->push_back(f);
    }
  }
  return true;
}
// The edges of all the loops of face f, loop by loop. The loop chain ends at 0 while the edge
// chain is a ring, so the two walks stop differently. False means a broken chain, with the edges
// found before the break left in the vector.
bool edges_of(int32_t f, std::vector<int32_t>* edges) {
  const int32_t nl = count_of(blk::kLoop), ne = count_of(blk::kEdge);
  int32_t guard = 0, walked = 0;
  for (int32_t l = get(blk::kFace, f, face_at::kLoop); l > 0; l = get(blk::kLoop, l, loop_at::kNext)) {
    if (l > nl || ++guard > nl) return false;
    const int32_t first = get(blk::kLoop, l, loop_at::kEdge);
    for (int32_t e = first;;) {
      // walked is not reset between loops: the loops of one face together cannot hold more edges
      // than the table. This also stops a ring that never comes back to its first edge.
      if (e < 1 || e > ne || ++walked > ne) return false;
      edges->push_back(e);
      e = get(blk::kEdge, e, edge_at::kNext);
      if (e == first) break;
    }
  }
  return true;
}

// The kinds whose work box is carried through the mapping; with any other kind an actual offset
// takes the whole surface as its box.
bool kind_with_box(int32_t kind) { return kind == 5 || kind == 6 || kind == 7 || kind == 9 || kind == 11; }

}  // namespace

// Offsets, and if asked extends, the support of one group. Returns 0 with the surface and its box,
// or 1 with *status and *message set. The surface returned may be the support itself, when the
// thickness is within tolerance and nothing is extended. The steps depend on their order: the
// mapping found by the offset serves both the box and the edge curves, and the extension starts
// from the offset and its box.
int32_t shlofd(const int32_t* support, const int32_t* kind, const double* values, const double* thickness,
               const int32_t* no_work, const void* box, const int32_t* group, const int32_t* flags,
               const double* amounts, const int32_t* pair, int32_t* whole, void* box_out, int32_t* surface,
               int32_t* message, int32_t* status) {
  *status = 0, *message = 0, *whole = 0, *surface = 0;
  const char* tag = "SHLOFD  ";
  const int32_t g = *group, F0 = sh::state().saved[sh::kFaces];
  const double tol2 = tolerance(2);
  // It stays 0 while the support itself is in use, so that fail never erases a surface that was
  // there before the call.
  int32_t made = 0;  // the offset surface made here (erased on failure)
  // Returns 1 so that callers can leave with "return fail(...)". The code handed on joins status
  // and step: status 23 at step 13 gives 23013. With faces true the copy's faces on this support
  // are recorded first.
  auto fail = [&](int32_t st, int32_t step, int32_t msg, bool faces) {
    *status = st, *message = msg;
    if (faces) {
      // The faces of the copy on this support, for the error report.
      for (int32_t f = F0 + 1; f <= count_of(blk::kFace); ++f) {
        if (get(blk::kFace, f, face_at::kNext) < 0) continue;
        // A face is tied to its support through the first edge of its first loop; one with no loop
        // or no edge gives record 0.
        const int32_t l = get(blk::kFace, f, face_at::kLoop), e = l >= 1 ? get(blk::kLoop, l, loop_at::kEdge) : 0;
        const int32_t r = e >= 1 ? get(blk::kEdge, e, edge_at::kSupport) : 0;
        if (!in_table(blk::kSupport, r) || get(blk::kSupport, r, support_at::kId) != *support) continue;
        const int32_t three = 3, fifteen = 15, zero = 0, one = 1, id = get(blk::kFace, f, face_at::kOldId);
        // The error record's three reals, all 0.
        const double none[3] = {0.0, 0.0, 0.0};
        int32_t s = 0;
        isterw(&three, &fifteen, &zero, none, &one, &id, &s);
      }
    }
    if (made != 0) {
      int32_t element = 0, s = 0;
      if (giucnz(&made, &element, &s) == 0) mbueff(&element, &s);
    }
    const int32_t code = step + 1000 * st;
    bftier(&code, tag, 8);
    return 1;
  };
  // The offset request, and its area in `data`: the group's box (10
  // words), then the 12 words of the mapping.
  OwnTable area{wt::kItems};
  const int32_t words = 22, zero = 0;
  int32_t st = 0;
  if (sorall(data, area.d, &words, &zero, &st) != 0) return fail(kNoRoom, 1, 0, false);
  area.d[wt::kCount] = words;
  const int32_t at = area.d[wt::kPosition];
  // Cleared because the presence of a mapping is judged later by any nonzero word; a leftover
  // value would pass for one.
  for (int32_t k = 1; k <= words; ++k) set_item_at(data, area.d, k, 0.0);
  // The box is 40 bytes, so it fills items 1 to 5. The mapping is read from items 6 to 17, which
  // is why its position is at + 5 wherever it is used.
  std::memcpy(kov::byte_at(data, 8 * static_cast<std::ptrdiff_t>(at)), box, 40);
  double request[10] = {};
  // Called before the fields are filled, so that the values set below are the ones that stand. The
  // integers are stored by byte offset: 16 and 20 share request[2], 72 and 76 share request[9].
  woistr(request);
  int32_t element = 0;
  if (giucnz(support, &element, &st) != 0) return fail(kNoElement, 1, 0, false);
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  // Type 232 is replaced by its subtype, so the comparisons with type 4 below see the surface
  // inside.
  if (type == 232) type = subtype;
  int32_t address = 0, length = 0;
  const int32_t two = 2;
  if (adres1(&element, &two, &address, &length) != 0) return fail(kUnreadSurface, 2, 0, false);
  // Kept apart because address is overwritten with the offset's record once that exists, and the
  // curve mapping needs both records.
  const int32_t support_address = address;
  request[0] = *thickness;
  request[1] = kov::shw::tolerance(1) * 0.1;
  kov::store<int32_t>(request, 16, 1);
  kov::store<int32_t>(request, 20, at);
  request[3] = kov::shw::tolerance(24);
  kov::store<int32_t>(request, 32, 1);
  kov::store<int32_t>(request, 40, 0);
  // shlofa gives 1 and the second word of the group's solution triple, or 0 and 0 when the group
  // has no solution.
  kov::store<int32_t>(request, 48, pair[0]);
  kov::store<int32_t>(request, 52, pair[1]);
  request[7] = tol2;
  // Read back after the offset: the mapping area is looked at only if this word is 1.
  kov::store<int32_t>(request, 72, type != 4 && std::fabs(*thickness) >= tol2 ? 1 : 0);
  kov::store<int32_t>(request, 76, at + 5);
  // A support known by its characteristic values: the preliminary surface
  // the host builds from its record and those values is offset in its
  // place, and erased when the call ends, on every path.
  struct Preliminary {
    int32_t element = 0;
    ~Preliminary() {
      int32_t s = 0;
      if (element != 0) mbueff(&element, &s);
    }
  } preliminary;
  // Only the surface handed to the offset and to the point mapping changes for kind 26. The edges'
  // curves and the test for an unchanged surface still go by *support.
  int32_t to_offset = *support;
  if (*kind == 26) {
    // Room for the preliminary record: the support's own words and more (a
    // plane's few words may become a patchwork).
    OwnTable words_of{wt::kItems};
    const int32_t room = length + kPreliminaryRoom;
    if (sorall(data, words_of.d, &room, &zero, &st) != 0) return fail(kNoRoom, 3, 0, false);
    double* record = data + words_of.d[wt::kPosition];
    const int32_t one = 1;
    // kNoPreliminary counts as a surface that cannot be offset, so it is named kNoOffset and its
    // faces are recorded; other statuses go out without a message.
    if (wopsfi(kov::shw::record(address), &one, &zero, values, record, &st, &room) != 0 || st != 0)
      return fail(st, 4, st == kNoPreliminary ? kNoOffset : 0, st == kNoPreliminary);
    int32_t words = 0;
    lonsrf(record, &words);
    if (defsur(&zero, &words, record, &preliminary.element, &st) != 0 || st != 0 || preliminary.element == 0) {
      // Cleared before leaving, so that the destructor does not erase an element whose definition
      // failed.
      preliminary.element = 0;
      return fail(st != 0 ? st : kUnreadSurface, 5, kNotDefined, false);
    }
    if (giurec(&preliminary.element, &to_offset, &st) != 0) return fail(kNoRoom, 6, 0, false);
  }
  // The defaults for a thickness within tolerance: the offset is the support, no mapping applies
  // and made stays 0.
  int32_t offset = *support, offset_element = element;
  bool mapped = false;
  if (std::fabs(*thickness) > tol2) {
    if (prsoff(&to_offset, request, &offset, &st) != 0) {
      // These statuses are reported as kNoOffset, with the faces concerned. Any other carries
      // message 0, which rank_of places above the named failures.
      const bool cannot = st == 303 || st == 291 || st == 68 || st == 23 || st == 455 || st == 323 || st == 57;
      return fail(st, 7, cannot ? kNoOffset : 0, cannot);
    }
    // Set at once, before the element is looked up, so that a failure from here on erases the new
    // surface.
    made = offset;
    if (giucnz(&offset, &offset_element, &st) != 0) return fail(kNoElement, 10, kNotDefined, false);
    if (adres1(&offset_element, &two, &address, &length) != 0) return fail(kUnreadSurface, 11, kNotDefined, true);
    if (kov::load<int32_t>(request, 72) == 1)
      for (int32_t k = 6; k <= 17; ++k) mapped = mapped || item_at(data, area.d, k) != 0.0;
  }
  // The box on the offset surface.
  unsigned char out[40];
  // With the surface unchanged the box holds as it is, and it is whole only if the group had no
  // work surface.
  if (offset == *support) {
    std::memcpy(out, box, 40);
    *whole = *no_work != 0 ? 1 : 0;
  } else if (kind_with_box(*kind) && *no_work == 0 && mapped) {
    // The work surface's box carried onto the offset: its lower and upper
    // corners (global parameters, patch number plus fraction) mapped, each
    // cut into a patch and a fraction. A lower corner at the very end of a
    // patch starts the next one; an upper corner at the very start of a
    // patch ends the one before.
    int16_t patches[4];
    double params[4];
    // The box is four 16-bit patch numbers, then four fractions, both in the order low and high of
    // the first parameter, low and high of the second: 8 + 32 = 40 bytes.
    std::memcpy(patches, box, 8);
    std::memcpy(params, static_cast<const unsigned char*>(box) + 8, 32);
    int16_t n[2] = {1, 1};
    // The first four bytes of the offset's record are its patch counts in the two directions; the
    // mapped corners are checked against them.
    std::memcpy(n, kov::shw::record(address), 4);
    const double* mapping = data + at + 5;
    for (int corner = 0; corner < 2; ++corner) {
      // Patch 3 with fraction 0.25 becomes 3.25. Corner 0 writes back only entries 0 and 2, and
      // corner 1 reads 1 and 3, so the arrays can be updated in place.
      const double point[2] = {patches[corner] + params[corner], patches[2 + corner] + params[2 + corner]};
      double global[2] = {0.0, 0.0};
      if (ytpipa(mapping, point, &to_offset, &offset, global, &st) != 0 || st != 0)
        return fail(st != 0 ? st : kNotBuilt, 13 + corner, kNotDefined, true);
      for (int d = 0; d < 2; ++d) {
        // A point off the offset's patches has no box there.
        if (!(global[d] >= 1.0 && global[d] <= n[d] + 1.0))
          return fail(kDegenerate, 13 + corner, kNotDefined, true);
        double k = std::floor(global[d]), f = global[d] - k;
        // For example 2.9999999999999996 lies within 1e-15 of the end of patch 2 and becomes patch
        // 3, fraction 0. In the last patch the corner is left where it is.
        if (corner == 0 && 1.0 - f <= 1.0e-15 && k < n[d]) k += 1.0, f = 0.0;
        // An upper corner at 5.0 on 4 patches becomes patch 4, fraction 1, which keeps the patch
        // number within the surface. At 1.0 there is no patch before, so it stays.
        if (corner == 1 && f <= 1.0e-15 && k > 1.0) k -= 1.0, f = 1.0;
        patches[2 * d + corner] = static_cast<int16_t>(k);
        params[2 * d + corner] = f;
      }
    }
    std::memcpy(out, patches, 8);
    std::memcpy(out + 8, params, 32);
    *whole = 0;
  } else {
    // The full extent, from patch 1 at fraction 0 to the last patch at fraction 1. For type 4 the
    // record is not read for counts and both stay 1.
    int16_t n[2] = {1, 1};
    if (type != 4) std::memcpy(n, kov::shw::record(address), 4);
    const int16_t patches[4] = {1, n[0], 1, n[1]};
    const double params[4] = {0.0, 1.0, 0.0, 1.0};
    std::memcpy(out, patches, 8);
    std::memcpy(out + 8, params, 32);
    *whole = 1;
  }
  // The work curves of the group's edges carried over to the offset: a
  // curve in the support's parameters is the same curve on an offset that
  // keeps them; with a mapping its image is the host's.
  for (int32_t e = 1; e <= count_of(blk::kEdge); ++e) {
    // Only the positive mark counts here. Edges marked -g belong to the group too, but their
    // curves are not carried; they are met again in the loop on the absolute mark below.
    if (get<int16_t>(blk::kEdge, e, edge_at::kMark) != g) continue;
    if (get(blk::kEdge, e, edge_at::kOldId) == 0) return fail(4, 15, kCurveKept, false);
    int32_t work = get(blk::kEdge, e, edge_at::kCurve);
    if (work == 0) return fail(kBadTopology, 16, kCurveKept, false);
    int32_t words_of[2] = {0, 0};
    double ends[2] = {0.0, 0.0};
    const int32_t none = 0, one = 1;
    if (isglcz(&work, &none, &none, words_of, ends, &st) != 0 || st != 0)
      return fail(st != 0 ? st : kBadTopology, 17, kCurveKept, false);
    // words: the address of the curve's record, then its surface.
    if (words_of[1] != *support || words_of[0] == 0) return fail(kBadTopology, 32, kCurveKept, false);
    const double* source = kov::shw::record(words_of[0]);
    int32_t curve_length = 0;
    lonare(source, &curve_length);
    if (curve_length < 1) return fail(kBadTopology, 32, kCurveKept, false);
    OwnTable curve{wt::kItems};
    if (!mapped) {
      const int32_t room = curve_length + 34;
      if (sorall(data, curve.d, &room, &zero, &st) != 0) return fail(kNoRoom, 18, 0, false);
      std::copy(source, source + curve_length, data + curve.d[wt::kPosition]);
      // The count is the curve's true length, not the larger room that was asked for.
      curve.d[wt::kCount] = curve_length;
    } else {
      const double* mapping = data + at + 5;
      double work_area[8] = {};
      // Takes the support's record and the offset's, with the mapping between them, and leaves the
      // image in curve, which fixes its own size.
      if (woimar(mapping, kov::shw::record(support_address), kov::shw::record(address), source, curve.d, data,
                 work_area, &st) != 0 || st != 0)
        return fail(st != 0 ? st : kNotBuilt, 19, kNoMapping, false);
      // The image over all its arcs, its short arcs checked.
      double* image = data + curve.d[wt::kPosition];
      int32_t image_length = curve.d[wt::kCount], out_length = 0, arc_kind = 0;
      const auto head = kov::load<int16_t>(image, 0);
      // From the start of arc 1 (fraction 0) to the end of the last arc (fraction 1), the last
      // arc's number being the first 16-bit word of the image.
      const kov::curves::ArcRange whole{1, head, 0, 0.0, 1.0};
      double range[3], out_range[3];
      std::memcpy(range, &whole, sizeof range);
      const double nothing = 0.0;
      // Input and output are the same array, so the count must be renewed from out_length
      // afterwards. Answers 0 and 1 are both accepted; 2 and the rest fail under separate steps,
      // so that the code tells them apart.
      const int32_t answer = elicou(image, &image_length, range, &nothing, &arc_kind, &tol2, &tol2, image,
                                    &out_length, out_range, &st);
      if (answer == 2) return fail(st != 0 ? st : kRejected, 37, kCurveKept, false);
      if (answer != 0 && answer != 1) return fail(st != 0 ? st : kRejected, 38, kCurveKept, false);
      curve.d[wt::kCount] = out_length;
      for (int32_t at_ : {edge_at::kStart, edge_at::kEnd}) {
        const int32_t v = get(blk::kEdge, e, at_);
        // A positive kPoint is a point the vertex still holds, while -1 and -2 say that the end
        // comes from the curve. A mapped curve is refused while one of its ends still holds such a
        // point.
        if (in_table(blk::kVertex, v) && get(blk::kVertex, v, vertex_at::kPoint) > 0)
          return fail(kEndKept, 39, kCurveKept, false);
      }
    }
    if (isgwrb(curve.d, &one, &zero, &st) != 0) return fail(st != 0 ? st : kNoRoom, 20, 0, false);
    int32_t carried = 0;
    if (isgwrz(curve.d, &one, &offset, &carried, &st) != 0 || st != 0)
      return fail(st != 0 ? st : kBadTopology, 21, kCurveKept, false);
    put(blk::kEdge, e, edge_at::kCurve, carried);
    // The number moves to kOldId and the edge counts as new. An edge whose number is already 0
    // keeps the old one it has.
    if (const int32_t id = get(blk::kEdge, e, edge_at::kId); id != 0) {
      put(blk::kEdge, e, edge_at::kOldId, id);
      put(blk::kEdge, e, edge_at::kId, 0);
    }
  }
  const bool extend = flags[0] || flags[1] || flags[2] || flags[3];
  if (extend && *kind != 4) {
    int32_t extended = 0, canonical = 0, further = 0;
    unsigned char moved[40];
    if (isgexf(&offset, flags, amounts, whole, out, &canonical, kind, &extended, moved, &further, &st) != 0)
      return fail(st, 22, kNoExtension, true);
    // The plain offset was only a step towards the extended surface and is erased. When made is 0
    // the surface extended was the support itself, which must stay.
    if (made != 0) {
      int32_t s = 0;
      mbueff(&offset_element, &s);
    }
    made = offset = extended;
    std::memcpy(out, moved, 40);
  }
  if (*kind != 4) {
    for (int32_t e = 1; e <= count_of(blk::kEdge); ++e) {
      // The absolute value takes in both the edges whose curves were carried and those only marked
      // as the group's.
      if (std::abs(get<int16_t>(blk::kEdge, e, edge_at::kMark)) != g) continue;
      int32_t end = -1;
      for (int32_t at_ : {edge_at::kStart, edge_at::kEnd}) {
        const int32_t v = get(blk::kEdge, e, at_);
        if (in_table(blk::kVertex, v) && get(blk::kVertex, v, vertex_at::kPoint) > 0) put(blk::kVertex, v, vertex_at::kPoint, end);
        // Lowered even when the vertex is passed over, so the start is coded -1 and the end -2
        // whatever the other one holds.
        --end;
      }
      put<int16_t>(blk::kEdge, e, edge_at::kState, 2);
      put(blk::kEdge, e, edge_at::kId, 0);
    }
  }
  // Written only now, so a failed call leaves the caller's box untouched and *surface at 0.
  std::memcpy(box_out, out, 40);
  *surface = offset;
  return 0;
}

// Marks the edges, rebuilds their curves, then offsets group after group, in that order because
// shlofd picks its edges by mark and reads their work curves. A row of groups holds the thickness
// number, the support, the work surface (0 for none), the kind and two 16-bit value numbers. A row
// of signs, one for each face above F0, holds the support record in its second word and the group
// in its fourth.
int32_t shlofa(int32_t* groups, int16_t*, const int32_t* N, int32_t* signs, int32_t* classes, const double* thickness,
               void* cbase, int32_t* characteristic, double* extensions, int32_t* solution, const int32_t* triples,
               int32_t* vertices, int32_t* message, int32_t* status) {
  *status = 0, *message = 0;
  const char* tag = "SHLOFA; ";
  sh::State& state = sh::state();
  const int32_t F0 = state.saved[sh::kFaces], E0 = state.saved[sh::kEdges], V0 = state.saved[sh::kVolumes];
  const int32_t ne = count_of(blk::kEdge), nf = count_of(blk::kFace);
  auto report = [&](int32_t st, int32_t step) { return kov::fail(status, st, step, tag); };
  // Gives -1 for a face outside the copy, so callers must check the range before using the result
  // as a row number.
  auto group_of_face = [&](int32_t f) { return f > F0 && f <= nf ? row(signs, 4, f - F0)[3] : -1; };
  // Returns the position of the group's triple, not a truth value alone: with two triples the
  // positions tried are 1 and 4, and 0 means none. The group is matched whatever its sign, and the
  // word after it is what shlofd receives.
  auto has_solution = [&](int32_t g) {
    for (int32_t k = 1; k + 2 <= 3 * *triples; k += 3)
      if (std::abs(int_at(data, solution, k)) == g) return k;
    return 0;
  };
  // The groups whose vertices carry a solution.
  std::vector<int32_t> solved(static_cast<std::size_t>(std::max(*N, 0)) + 1, 0);
  // The way from a vertex to its groups: its edge, that edge's face, and for each layer the face
  // shlcnv gives for it, whose group is then marked. A missing link leaves f at 0, and an answer
  // of 0 from shlcnv ends the call.
  for (int32_t k = 1; k <= vertices[wt::kCount]; ++k) {
    const int32_t v = int_at(data, vertices, k);
    const int32_t e = in_table(blk::kVertex, v) ? get(blk::kVertex, v, vertex_at::kEdge) : 0;
    const int32_t f = in_table(blk::kEdge, e) ? get(blk::kEdge, e, edge_at::kFace) : 0;
    for (int32_t l = 1; l <= state.layers; ++l) {
      const int32_t kind = 6, zero = 0;
      int32_t unique = 0;
      const int32_t c = shlcnv(&kind, &f, &l, &zero, &unique);
      if (c == 0) return report(kBadTopology, 14);
      const int32_t g = group_of_face(c);
      if (g >= 1 && g <= *N) solved[g] = 1;
    }
  }
  // The marks of the edges each group carries.
  for (int32_t e = 1; e <= ne; ++e) put<int16_t>(blk::kEdge, e, edge_at::kMark, 0);
  for (int32_t v = V0 + 1; v <= count_of(blk::kVolume); ++v) {
    std::vector<int32_t> faces;
    if (!faces_of(v, &faces)) return report(kBadTopology, 22);
    for (int32_t f : faces) {
      const int32_t g = group_of_face(f);
      if (g < 1 || g > *N) return report(kBadTopology, 20);
      std::vector<int32_t> edges;
      if (!edges_of(f, &edges)) return report(kBadTopology, 21);
      for (int32_t e : edges) {
        const int32_t c = e > E0 ? classes[3 * (e - E0 - 1)] : 0;
        // Class 2 or 4 in a group with a thickness gives +g, so the curve is carried to the
        // offset. The same classes without a thickness, or another edge that has a curve, give -g;
        // the rest stay 0. The mark has 16 bits, so group numbers must not pass 32767.
        if (c == 2 || c == 4)
          put<int16_t>(blk::kEdge, e, edge_at::kMark, static_cast<int16_t>(row(groups, 5, g)[0] > 0 ? g : -g));
        else if (get(blk::kEdge, e, edge_at::kCurve) != 0)
          put<int16_t>(blk::kEdge, e, edge_at::kMark, static_cast<int16_t>(-g));
      }
    }
  }
  // The curves of marked edges rebuilt from their elements: the edge and
  // its partner when the partner has a support record and no mark.
  auto rebuild = [&](int32_t x, int32_t partner_group) -> int32_t {
    const int32_t id = get(blk::kEdge, x, edge_at::kOldId);
    int32_t element = 0, st = 0;
    if (giucnz(&id, &element, &st) != 0) return report(st, 9);
    int32_t length = 0, curve = 0, range = 0, third = 0, surface = 0, kind = 0;
    const bool arcs = adrare(&element, &length, &curve, &range, &third, &surface, &kind) == 1;
    int32_t type = 0, subtype = 0;
    lectyp(&element, &type, &subtype);
    // A plain line or curve element, which keeps no arcs on a surface, is
    // its own work curve: nothing to rebuild it from.
    const bool plain = !arcs && (type == kLineWire || type == kCurveWire) && get(blk::kEdge, x, edge_at::kCurve) != 0;
    if (!plain && (!arcs || length < 1)) return report(kUnread, 10);
    if (!plain) {
      double header[3];
      std::memcpy(header, kov::shw::record(range), sizeof header);
      OwnTable reals{wt::kItems};
      const int32_t room = length + 34, zero = 0;
      if (sorall(data, reals.d, &room, &zero, &st) != 0) return report(kNoRoom, 7);
      double* words = data + reals.d[wt::kPosition];
      // The arcs are copied out first because elicou writes its result over its input; the
      // element's own record is not the one passed to it.
      if (resaa1(kov::shw::record(curve), &length, words, &st) != 0) return report(st, 12);
      const double tol2 = tolerance(2), none = 0.0;
      double out_range[3];
      int32_t out_length = 0;
      const int32_t answer = elicou(words, &length, header, &none, &kind, &tol2, &tol2, words, &out_length, out_range, &st);
      if (answer == 2) return report(st != 0 ? st : kRejected, 11);
      if (answer != 0 && answer != 1) return report(st != 0 ? st : kRejected, 12);
      reals.d[wt::kCount] = out_length;
      int32_t work = get(blk::kEdge, x, edge_at::kCurve);
      // An edge may lack a work curve only if its own group or its partner's has a vertex
      // solution; then a new one is made. An existing curve is rewritten under its own number, so
      // the edge's reference needs no change.
      if (work == 0) {
        if (has_solution(group_of_face(get(blk::kEdge, x, edge_at::kFace))) == 0 && has_solution(partner_group) == 0)
          return report(kBadTopology, 5);
        int32_t pid = 0;
        if (giurec(&element, &pid, &st) != 0) return report(st, 23);
        const int32_t one = 1;
        if (isgwrb(reals.d, &one, &zero, &st) != 0) return report(st, 24);
        if (isgwrz(reals.d, &one, &work, &st) != 0) return report(st, 25);
        put(blk::kEdge, x, edge_at::kCurve, work);
      } else {
        const int32_t one = 1, first = 1;
        if (isgmdz(&work, &one, &zero, &first, reals.d, &st) != 0) return report(st, 8);
      }
    }
    // Its end vertices take the ends of the rebuilt curve; its face becomes new.
    const int32_t ends[2] = {edge_at::kStart, edge_at::kEnd};
    for (int k = 0; k < 2; ++k) {
      const int32_t v = get(blk::kEdge, x, ends[k]);
      // The same codes as in shlofd: -1 for the start, -2 for the end. Vertices without a positive
      // point are left alone.
      if (in_table(blk::kVertex, v) && get(blk::kVertex, v, vertex_at::kPoint) > 0)
        put(blk::kVertex, v, vertex_at::kPoint, -(k + 1));
    }
    const int32_t f = get(blk::kEdge, x, edge_at::kFace);
    // Done only while the face still has its number: a second edge of the same face would
    // otherwise overwrite kOldId with 0, and the error report in shlofd names faces by kOldId.
    if (in_table(blk::kFace, f) && get(blk::kFace, f, face_at::kId) != 0) {
      put(blk::kFace, f, face_at::kOldId, get(blk::kFace, f, face_at::kId));
      put(blk::kFace, f, face_at::kId, 0);
    }
    return 0;
  };
  for (int32_t e = E0 + 1; e <= ne; ++e) {
    if (!(get(blk::kEdge, e, edge_at::kSupport) > 0 && get<int16_t>(blk::kEdge, e, edge_at::kMark) != 0 &&
          get(blk::kEdge, e, edge_at::kNext) > 0))
      continue;
    const int32_t p = get(blk::kEdge, e, edge_at::kPartner);
    const bool partner = in_table(blk::kEdge, p);
    const int32_t ge = group_of_face(get(blk::kEdge, e, edge_at::kFace));
    const int32_t gp = partner ? group_of_face(get(blk::kEdge, p, edge_at::kFace)) : -1;
    if (rebuild(e, gp) != 0) return 1;
    // A partner with a mark of its own is left to its own turn in the loop; rebuilding it here as
    // well would do the work twice.
    if (partner && get(blk::kEdge, p, edge_at::kSupport) > 0 && get<int16_t>(blk::kEdge, p, edge_at::kMark) == 0 &&
        rebuild(p, ge) != 0)
      return 1;
    for (int32_t x : {e, p})
      if (in_table(blk::kEdge, x))
        put<int16_t>(blk::kEdge, x, edge_at::kSense, static_cast<int16_t>(get<int16_t>(blk::kEdge, x, edge_at::kSense) < 0 ? -1 : 1));
  }
  // The offset surface of every group.
  int32_t best = 0, kept = 0;
  bool failed = false;
  for (int32_t g = 1; g <= *N; ++g) {
    int32_t* G = row(groups, 5, g);
    const double* amounts = extensions + 4 * (g - 1);
    int32_t flags[4];
    for (int k = 0; k < 4; ++k) flags[k] = amounts[k] != 0.0 ? -1 : 0;
    int16_t index[2];
    std::memcpy(index, &G[4], 4);
    double values[2] = {};
    // Value numbers start at 1; a number of 0 or less means no value and gives 0.0.
    for (int k = 0; k < 2; ++k) values[k] = index[k] > 0 ? item_at(cbase, characteristic, index[k]) : 0.0;
    // Without a thickness or an extension there is nothing to do, and the group keeps its surface
    // and its work surface.
    if (!(flags[0] || flags[1] || flags[2] || flags[3] || G[0] > 0)) continue;
    unsigned char box[40] = {};
    int32_t st = 0;
    const int32_t no_work = G[2] == 0 ? 1 : 0;
    if (no_work == 0 && isgluv(&G[2], box, &st) != 0) return report(st, 1);
    int32_t pair[2] = {0, 0};
    if (const int32_t k = has_solution(g); k != 0) pair[0] = 1, pair[1] = int_at(data, solution, k + 1);
    // Thickness numbers start at 1, so number 3 reads thickness[2]. A group here only for its
    // extension gets 0.0, which makes shlofd start from the support itself.
    const double t = G[0] > 0 ? thickness[G[0] - 1] : 0.0;
    int32_t whole = 0, made = 0, msg = 0;
    unsigned char out[40];
    if (shlofd(&G[1], &G[3], values, &t, &no_work, box, &g, flags, amounts, pair, &whole, out, &made, &msg, &st) != 0 ||
        st != 0) {
      // A failure in a group with a solved vertex is named as such, whatever shlofd said, even
      // when it gave no message.
      if (solved[g] != 0) msg = kSolvedFailed;
      // The status is kept together with the message it came with. The loop goes on after a
      // failure, so that the remaining groups can still show a more serious one.
      if (!failed || rank_of(msg) > rank_of(best)) best = msg, kept = st;
      failed = true;
      continue;
    }
    const int32_t former = G[1];
    G[1] = made;
    // A work surface is built only for a partial box, and no longer once a group has failed, since
    // the call will then end in failure. 0 stands for the whole surface.
    if (!failed && whole == 0) {
      int32_t work = 0;
      if (isgwuv(out, &made, &work, &st) != 0) return report(st, 3);
      G[2] = work;
    } else {
      G[2] = 0;
    }
    for (int32_t j = 1; j <= nf - F0; ++j) {
      const int32_t* w = row(signs, 4, j);
      if (w[3] != g || !in_table(blk::kSupport, w[1])) continue;
      // Passes over a record already updated through another face of the group, and one whose
      // surface came back unchanged, so that its old number is not touched.
      if (get(blk::kSupport, w[1], support_at::kId) == made) continue;
      put(blk::kSupport, w[1], support_at::kOldId, former);
      put(blk::kSupport, w[1], support_at::kId, made);
    }
  }
  if (failed) {
    *message = best;
    return report(kept != 0 ? kept : kBadTopology, 2);
  }
  // The offsets must still meet along the smooth edges of solved groups.
  std::vector<int32_t> refused;
  for (int32_t e = E0 + 1; e <= ne; ++e) {
    const int32_t p = get(blk::kEdge, e, edge_at::kPartner);
    // Taking only partners with a higher number tests a pair once, from its lower edge, and drops
    // edges without a partner.
    if (p <= e || p > ne || classes[3 * (e - E0 - 1)] != 2 || get(blk::kEdge, e, edge_at::kNext) <= 0) continue;
    const int32_t ge = group_of_face(get(blk::kEdge, e, edge_at::kFace)), gp = group_of_face(get(blk::kEdge, p, edge_at::kFace));
    if (ge < 1 || ge > *N || row(groups, 5, ge)[0] == 0) continue;
    // One solved group of the two is enough for the pair to be checked.
    if (has_solution(ge) == 0 && (gp < 1 || gp > *N || has_solution(gp) == 0)) continue;
    const int32_t ce = get(blk::kEdge, e, edge_at::kCurve), cp = get(blk::kEdge, p, edge_at::kCurve);
    int32_t answer = 0, code = 0, st = 0;
    const double tol = tolerance(2);
    // If the partner's face has no valid group, the surface of the edge's own group is used for
    // both sides. A failed comparison ends the call, while an answer other than 1 is only
    // collected, so that all the edges that do not meet are recorded together.
    if (comare(&ce, &row(groups, 5, ge)[1], &cp, &row(groups, 5, gp >= 1 && gp <= *N ? gp : ge)[1], &tol, &answer, &code,
               &st) != 0)
      return report(st, 15);
    if (answer != 1) refused.push_back(get(blk::kEdge, e, edge_at::kOldId));
  }
  if (!refused.empty()) {
    const int32_t one = 1, sixteen = 16, zero = 0, n = static_cast<int32_t>(refused.size());
    const double none[3] = {0.0, 0.0, 0.0};
    int32_t st = 0;
    isterw(&one, &sixteen, &zero, none, &n, refused.data(), &st);
    *message = kNotMeeting;
    return report(kDegenerate, 19);
  }
  return 0;
}
