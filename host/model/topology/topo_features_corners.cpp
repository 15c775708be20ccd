// Routines of the journal that the corner branch of the fillet calls: the
// description of a face (scripted: a geometric computation) and the
// removal of faces from a volume record's shells.
#include <algorithm>
#include <vector>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kovlxmaths.h"
#include "kovtopology.h"
#include "topo_features_internal.h"
#include "topo_internal.h"
#include "toposcript.h"

using namespace kov::topo;
namespace blk = kov::topo::block;

// Writes a face's description into a work table as rows of kDescriptionReals doubles. The face
// number is checked first, so a bad face fails without using up a queued answer. The descriptor
// follows the table layout of append: position in desc[1], capacity in desc[2], count in desc[3],
// kind in desc[4].
int32_t istnpf(const int32_t* face, int32_t* desc, void* base, int32_t* status) {
  *status = 0;
  if (*face < 1 || *face > table_count(blk::kFace)) return kov::fail(status, kNoElement, 1, "ISTNPF  ");
  Answer s;
  if (!next_answer("istnpf", &s)) return kov::fail(status, kNotServed, 2, "ISTNPF  ");
  // Whole rows only: the division drops trailing reals that do not fill a row.
  const int32_t n = static_cast<int32_t>(s.reals.size()) / kDescriptionReals;
  // The kind is the byte size of one row, negated. It is set before sorall is handed the
  // descriptor.
  desc[4] = -8 * kDescriptionReals;
  if (n > desc[2]) {
    const int32_t extra = 0;
    if (kov::is_true(sorall(base, desc, &n, &extra, status))) return kov::fail(status, kNoRoom, 3, "ISTNPF  ");
  }
  // Rows go from desc[1], read after any growth. With desc[1] = 10, row r = 2 is written as row 12
  // of the base, at byte 12 * 8 * kDescriptionReals.
  for (int32_t r = 0; r < n; ++r)
    for (int32_t k = 0; k < kDescriptionReals; ++k)
      kov::store<double>(base,
                         8u * static_cast<std::size_t>(kDescriptionReals) * static_cast<std::size_t>(desc[1] + r) +
                             8u * static_cast<std::size_t>(k),
                         s.reals[static_cast<std::size_t>(kDescriptionReals * r + k)]);
  // The count is replaced, not added to: rows of an earlier call are overwritten from the table's
  // start.
  desc[3] = n;
  *status = s.status;
  return s.result;
}

// Takes the listed faces out of the face chain of each shell of the volume. The records stay in
// the tables and the counts do not change; only the links are rewritten. A listed face that is in
// none of these shells is passed over without an error, and a count of 0 changes nothing.
int32_t isfdfa(const int32_t* volume, const int32_t* n, const int32_t* faces, const int32_t*, const int32_t*,
               int32_t* status) {
  *status = 0;
  if (*volume < 1 || *volume > table_count(blk::kVolume)) return kov::fail(status, kNoElement, 1, "ISFDFA  ");
  if (*n < 0) return kov::fail(status, kRefused, 2, "ISFDFA  ");
  const int32_t nf = table_count(blk::kFace), ns = table_count(blk::kShell);
  const std::vector<int32_t> gone(faces, faces + *n);
  auto listed = [&](int32_t f) { return std::find(gone.begin(), gone.end(), f) != gone.end(); };
  int32_t s = record_word(blk::kVolume, *volume, volume_at::kShell);
  // The pass counter ends the walk when the chain of shells runs in a circle; the face walk below
  // is bounded the same way.
  for (int32_t shells = 0; s >= 1 && s <= ns && shells <= ns; ++shells) {
    // Unlink the listed faces from the shell's chain.
    int32_t f = record_word(blk::kShell, s, shell_at::kFace), previous = 0;
    for (int32_t walked = 0; f >= 1 && f <= nf && walked <= nf; ++walked) {
      // Read before the face is unlinked, since its own link is set to 0 below.
      const int32_t next = record_word(blk::kFace, f, face_at::kNext);
      if (listed(f)) {
        if (previous == 0) {
          set_record_word(blk::kShell, s, shell_at::kFace, next);
        } else {
          set_record_word(blk::kFace, previous, face_at::kNext, next);
        }
        set_record_word(blk::kFace, f, face_at::kNext, 0);
        set_record_word(blk::kFace, f, face_at::kShell, 0);
      } else {
        // Only a kept face becomes the previous one, so a run of listed faces is bridged. In the
        // chain 5, 6, 7, 8 with 6 and 7 listed, face 5 is linked first to 7, then to 8.
        previous = f;
      }
      f = next;
    }
    s = record_word(blk::kShell, s, shell_at::kNext);
  }
  return 0;
}


// Adds to the caller's table the faces whose mark is 1 and that it does not hold yet. The answer
// counts only the faces added here, and stays at the number reached so far if the table cannot
// grow.
int32_t istsf2(void* base, int32_t* desc, const int32_t*, int32_t* answer, int32_t* status) {
  *status = 0;
  *answer = 0;
  if (current_journal() == 0) return kov::fail(status, kNoElement, 1, "ISTSF2  ");
  std::vector<int32_t> listed;
  // The entries already there are copied out first, because append may grow the table while the
  // faces are scanned.
  for (int32_t k = 1; k <= desc[3]; ++k) listed.push_back(kov::load<int32_t>(base, 4u * static_cast<std::size_t>(desc[1] + k - 1)));
  for (int32_t f = 1; f <= table_count(blk::kFace); ++f) {
    // The mark is a 16-bit field, so record_word, which reads 32 bits, would take in the
    // neighbouring bytes too.
    if (kov::load<int16_t>(record_bytes(blk::kFace, f), face_at::kMark) != 1) continue;
    if (std::find(listed.begin(), listed.end(), f) != listed.end()) continue;
    if (!append(base, desc, f, status)) return kov::fail(status, kNoRoom, 2, "ISTSF2  ");
    listed.push_back(f);
    ++*answer;
  }
  return 0;
}

// Appends the integers of the queued answer in their order. Unlike istsf2 it does not look for
// duplicates or check that a number names a face.
int32_t istsf3(const int32_t*, const int32_t*, void* base, int32_t* desc, const int32_t*, const int32_t*,
               const int32_t*, const int32_t*, int32_t* status) {
  *status = 0;
  Answer s;
  if (!next_answer("istsf3", &s)) return kov::fail(status, kNotServed, 1, "ISTSF3  ");
  for (int32_t f : s.integers)
    if (!append(base, desc, f, status)) return kov::fail(status, kNoRoom, 2, "ISTSF3  ");
  *status = s.status;
  return s.result;
}
