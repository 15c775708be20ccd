// Helpers of the fillet surface computations.
#include "fillet_common.h"

#include <cstring>

#include "features_internal.h"
#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovtopology.h"

namespace kov::feat {

// Helpers that walk and extend the topology records by 1-based record number, and call the
// geometry library with what they find. Library calls count as successful only when they return 0.
// Record addresses are computed at each access, so no pointer is held across a call that may move
// the tables. Failure reporting differs: some helpers answer false or 0, while end_inside returns
// 1 and names the failing step.
void trace(int32_t code, const char* text) { bftier(&code, text, static_cast<int32_t>(std::strlen(text))); }

bool support_surface(int32_t face, int32_t* element, int32_t* type) {
  // Each link is range-checked before it is followed, because record() computes an address for any
  // number given to it.
  if (!in_table(blk::kFace, face)) return false;
  const int32_t loop = get(blk::kFace, face, face_at::kLoop);
  if (!in_table(blk::kLoop, loop)) return false;
  const int32_t edge = get(blk::kLoop, loop, loop_at::kEdge);
  if (!in_table(blk::kEdge, edge)) return false;
  const int32_t sup = get(blk::kEdge, edge, edge_at::kSupport);
  if (!in_table(blk::kSupport, sup)) return false;
  const int32_t id = get(blk::kSupport, sup, support_at::kId);
  int32_t st = 0, subtype = 0;
  // The local status is dropped; on false, *type is left unwritten and *element should not be
  // relied on.
  if (id <= 0 || giucnz(&id, element, &st) != 0) return false;
  lectyp(element, type, &subtype);
  return true;
}

bool edge_in_face_loop(int32_t edge, int32_t face) {
  return in_table(blk::kEdge, edge) && in_table(blk::kFace, face) &&
         get(blk::kEdge, edge, edge_at::kLoop) == get(blk::kFace, face, kFaceLoopLink);
}

int32_t measured_end(int32_t edge, int32_t convexity, int32_t imposed_side) {
  // The edge is not range-checked here, so the caller must pass a record in use.
  const bool start = (convexity == -1 && imposed_side == 1) || (convexity == 1 && imposed_side == 2);
  return get(blk::kEdge, edge, start ? edge_at::kStart : edge_at::kEnd);
}

int32_t end_inside(int32_t candidate, double t, int32_t surface, int32_t face, bool* inside, int32_t* status,
                   int32_t* step, const int32_t* steps) {
  *inside = false;
  const int32_t loc[2] = {1, 1}, count = 1, kind = 1;
  const double uv[2] = {0.0, t};
  double point[3] = {};
  // The comma expression stores the step, then returns 1.
  if (ypreva(&candidate, loc, &count, uv, &kind, point, status) != 0) return *step = steps[0], 1;
  double distance = 0.0, parameter[2] = {};
  int32_t location[2] = {};
  if (wsddow(point, &surface, &distance, location, parameter, status) != 0) return *step = steps[1], 1;
  // Starts as outside; zero and negative answers both count as inside.
  int32_t result = 1;
  if (istpinf(&face, point, &result, status) != 0) return *step = steps[2], 1;
  *inside = result < 1;
  return 0;
}

void journal_error(int32_t action, int32_t code, int32_t n, const int32_t* faces) {
  const int32_t zero = 0;
  const double reals[3] = {0.0, 0.0, 0.0};
  int32_t list[3] = {};
  // A number outside the face table leaves 0 in its place, so later faces keep their positions.
  for (int32_t k = 0; k < n && k < 3; ++k)
    list[k] = in_table(blk::kFace, faces[k]) ? get(blk::kFace, faces[k], face_at::kOldId) : 0;
  int32_t word = 0;
  isterw(&action, &code, &zero, reals, &n, list, &word);
}

bool new_band(int32_t face, int32_t* volume, int32_t* status) {
  const int32_t two = 2, kinds[2] = {blk::kShell, blk::kVolume}, one[2] = {1, 1};
  // Room comes first: on failure neither the counts nor *volume have been changed here.
  if (istall(&two, kinds, one, status) != 0) return false;
  // With 4 shells and 2 volumes in use, the new records are shell 5 and volume 3.
  const int32_t shell = count_of(blk::kShell) + 1, vol = count_of(blk::kVolume) + 1;
  set_descriptor_word(blk::kShell, 3, shell);
  set_descriptor_word(blk::kVolume, 3, vol);
  // Fields not set below must read as zero, whatever the slot held before.
  std::memset(record(blk::kShell, shell), 0, static_cast<std::size_t>(blk::kRecordBytes[blk::kShell - 1]));
  std::memset(record(blk::kVolume, vol), 0, static_cast<std::size_t>(blk::kRecordBytes[blk::kVolume - 1]));
  put(blk::kShell, shell, shell_at::kVolume, vol);
  put(blk::kShell, shell, shell_at::kFace, face);
  put(blk::kVolume, vol, volume_at::kShell, shell);
  // One shell; state words 0, 1, 0.
  put<int16_t>(blk::kVolume, vol, volume_at::kShells, 1);
  // State words are two bytes each, so offset 2 is the middle one; the clearing supplies the zeros
  // around it.
  put<int16_t>(blk::kVolume, vol, volume_at::kState + 2, 1);
  // Face 0 fails this test, so no back link is written.
  if (in_table(blk::kFace, face)) put(blk::kFace, face, face_at::kShell, shell);
  *volume = vol;
  return true;
}

int32_t rolling_word(int32_t edge) {
  int32_t word = 0, st = 0;
  // A failed call and a word of 0 look the same to the caller.
  if (isfrct(&edge, &word, &st) != 0) return 0;
  return word;
}

}  // namespace kov::feat
