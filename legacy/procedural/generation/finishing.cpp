// The finishing step of every exact generator: the faces grouped under the
// node's face numbers, the volume record, the volume element that closes
// the faces, its box and its orientation.
#include <algorithm>
#include <cstddef>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovgeneration.h"
#include "kovlxsystem.h"
#include "kovpending.h"
#include "kovtopology.h"
#include "volume_record.h"

// Sorts the faces by group into a record held in one work table, has defvel make the volume from
// it, then completes and orients that volume. Every exit goes through the end lambda, which hands
// back the three tables, and the return value is 0 even on failure, so a caller must read status.
// Groups must be numbered 1 to ng without a gap, since an empty one is refused with 27.
int32_t prxfin(const int32_t* kind, const int32_t* count, const int32_t* flag, const int32_t* nf_in,
               const int32_t* ng_in, const int32_t* faces, const int32_t* group_of, const int32_t* ref_kind,
               const int32_t* ref_index, const int32_t* nw_in, const int32_t* words, int32_t* result,
               int32_t* status) {
  *status = 0;
  *result = 0;
  const int32_t nf = *nf_in, ng = *ng_in, nw = *nw_in;
  namespace vr = kov::gen::vr;
  // The record and its trailing part in one table of the model array, the
  // faces of a group (then the faces' element numbers), the per-face words.
  const int32_t body = vr::body_bound(nf, ng);
  // The room behind body has to cover tlength below: with nf = 10 and nw = 5 both come to 4 units.
  const int32_t units = body + nf / 8 + nw / 4 + 2;
  int32_t record_t[5] = {0, 1, 0, 0, 3}, group_t[5] = {0, 1, 0, 0, 2}, words_t[5] = {0, 1, 0, 0, 2};
  static int32_t base[1];
  int32_t volume = 0, step = 0;
  // Step 0 means success and leaves status at 0. Any other step is traced as the code plus 1000
  // times the step, so 36 at step 2 gives 2036.
  auto end = [&](int32_t code, int32_t s) {
    if (s != 0) {
      *status = code;
      step = s;
      // A volume made before a later failure stays: the generator erases
      // it with its faces.
      *result = 0;
    }
    detes(&record_t[0]);
    detes(&group_t[0]);
    detes(&words_t[0]);
    if (step != 0) {
      const int32_t diag = *status + 1000 * step;
      bftier(&diag, "PRXFIN; ", 8);
    }
    return 0;
  };
  const int32_t n4 = std::max(nf, 1);
  record_t[2] = units;
  if (altes(data, &record_t[4], &record_t[2], &record_t[1], &record_t[0]) != 0) return end(36, 1);
  group_t[2] = n4;
  if (altes(base, &group_t[4], &group_t[2], &group_t[1], &group_t[0]) != 0) return end(36, 2);
  words_t[2] = n4;
  if (altes(base, &words_t[4], &words_t[2], &words_t[1], &words_t[0]) != 0) return end(36, 3);
  double* record = kov::legacy_elem(data, record_t[1]);
  std::fill(record, record + units, 0.0);
  int32_t* members = kov::legacy_elem(base, group_t[1]);
  int32_t* per_face = kov::legacy_elem(base, words_t[1]);
  std::fill(per_face, per_face + n4, 0);
  vr::set_word(record, 1, 2, ng);
  int32_t at = vr::kFirstEntryUnit;
  for (int32_t j = 1; j <= ng; ++j) {
    int32_t k = 0;
    for (int32_t i = 0; i < nf; ++i)
      if (group_of[i] == j) members[k++] = i + 1;
    if (k == 0) return end(27, 4);
    // Entry length in units, equal to the advance of at below: two leading units, then two face
    // positions a unit, so k = 3 gives 4.
    vr::set_word(record, at, 1, (k + 5) / 2);
    vr::set_word(record, at, 2, k);
    // The first face speaks for its whole group; the reference kind and index of the others are
    // not read.
    const int32_t first = members[0] - 1;
    int32_t number = 0, st = 0;
    if (soljrl(kind, &ref_kind[first], &ref_index[first], count, &number, &st) != 0 || st != 0) return end(st, 5);
    vr::set_word(record, at + 1, 1, *flag);
    vr::set_word(record, at + 1, 2, number + 2);
    for (int32_t m = 0; m < k; ++m)
      kov::store<int32_t>(record, 8u * static_cast<unsigned>(at + 1 + m / 2) + 4u * static_cast<unsigned>(m % 2),
                          members[m]);
    at += (k + 1) / 2 + 2;
  }
  const int32_t length = at - 1;
  double* trailing = record + body;
  kov::store<int16_t>(trailing, 0, static_cast<int16_t>(nw));
  for (int32_t w = 0; w < nw; ++w)
    kov::store<int16_t>(trailing, 2u * static_cast<unsigned>(w + 1), static_cast<int16_t>(words[w] & 0xFFFF));
  // The count and the nw words lie four to a unit, hence nw / 4 + 1, which is 2 for nw = 5.
  const int32_t tlength = (nf + 7) / 8 + nw / 4 + 1;
  // The record already holds its own copy of the positions, so members can be overwritten: slot i
  // now takes the element number of face i.
  for (int32_t i = 0; i < nf; ++i) {
    int32_t st = 0;
    if (giucnz(&faces[i], &members[i], &st) != 0) return end(27, 6);
  }
  const int32_t zero = 0, minus = -1;
  int32_t st = 0;
  if (defvel(&zero, &minus, record, &length, trailing, &tlength, members, per_face, &nf, &volume, &st) != 0)
    return end(st, 7);
  // The box is worked out from the volume, so it enters the table only after defvel, and moddes
  // must then pass the record on again.
  if (volvol(&volume, record + (vr::kBoxUnit - 1), &st) != 0 || st != 0) return end(st, 8);
  const int32_t two = 2;
  int32_t address = 0;
  if (moddes(&volume, &two, &length, record, &zero, &address, &st) != 0) return end(st, 9);
  const int32_t orient = -volume;
  if (ornvol(&orient, &st) != 0 || st != 0) return end(st, 10);
  if (giurec(&volume, result, &st) != 0) return end(st, 11);
  return end(0, 0);
}
