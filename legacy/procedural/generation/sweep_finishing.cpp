// The faces of a generated sweep handed to the finishing of generated
// solids with their groups, face reference kinds and labels.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovconstructions.h"
#include "kovgeneration.h"
#include "kovpending.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "primitive_records.h"

namespace {

// Gives the faces of a sweep their identity: ytfrsw packs them with kind, label and group for
// prxfin, and ytswhis records which profile and centre curve each face and edge came from. Both
// read one slot array in the same order, lateral faces first with the profile number running
// fastest, end faces last. A lateral slot holding 0 is skipped but still counts as a position. A
// change to that order has to be made in both functions and where the slots are filled.
constexpr int32_t kSweep = 24, kLateral = 13, kEnd = 10;

}  // namespace

int32_t ytfrsw(const int32_t* np, const int32_t* npc, const int32_t* nc, const int32_t* ncc, const int32_t* nf,
               const int32_t* ne, const int32_t* faces, const int32_t* descriptor, int32_t* result,
               int32_t* status) {
  *status = 0;
  *result = 0;
  const int32_t n = std::max(*nf, 1);
  // The four areas: faces, groups, reference kinds, labels.
  std::vector<int32_t> area(4 * static_cast<std::size_t>(n), 0);
  int32_t* face = area.data();
  int32_t* group = face + n;
  int32_t* kind = face + 2 * n;
  int32_t* label = face + 3 * n;
  const auto end = [&](int32_t code, int32_t step) {
    if (step != 0) kov::gen::report(status, code, step, "YTFRSW;");
    return 0;
  };

  // The lateral slots run centre curve outermost, profile curve innermost;
  // a single closed curve gives two faces.
  const bool closed_profile = *np == 1 && *npc == 1, closed_centre = *nc == 1 && *ncc == 1;
  const int32_t npx = closed_profile ? 2 * *np : *np;
  const int32_t lateral = *nf - *ne;
  int32_t count = 0;
  for (int32_t s = 0; s < lateral; ++s) {
    // Numbers come from the slot s and not from count, so a gap does not shift the labels after
    // it. With np = 3 and two centre curves, slot 4 gives j = 2 and i = 2, and the label 2 * 65536
    // + 2 = 131074.
    if (faces[s] == 0) continue;
    const int32_t j = s / npx + 1, i = s % npx + 1;
    // Second halves fold onto their curve: for one closed profile curve npx is 2, so slot 1 has i
    // = 2 but ii = 1, the same label as slot 0.
    const int32_t jj = j > *nc ? j - *nc : j, ii = i > *np ? i - *np : i;
    face[count] = faces[s];
    kind[count] = kLateral;
    label[count] = static_cast<int32_t>((static_cast<uint32_t>(ii) << 16) | (static_cast<uint32_t>(jj) & 0xFFFFu));
    ++count;
  }
  const int32_t side = count;
  for (int32_t m = 0; m < *ne; ++m) {
    if (faces[lateral + m] == 0) continue;
    face[count] = faces[lateral + m];
    kind[count] = kEnd;
    label[count] = m + 1;
    ++count;
  }
  const int32_t ends = count - side;
  int32_t ng = count;
  if (!closed_profile && !closed_centre) {
    for (int32_t k = 0; k < count; ++k) group[k] = k + 1;
  } else {
    // Two halves share a group, so six lateral and two end faces give 3 + 2 = 5 groups.
    ng = side / 2 + ends;
    if (closed_centre && !closed_profile) {
      // The halves of a closed centre lie np places apart: with np = 3, places 0 and 3 are group
      // 1, places 1 and 4 group 2. Pairing goes by packed place, so it relies on no lateral slot
      // being empty.
      for (int32_t k = 0; k < *np && *np + k < side; ++k) group[k] = group[*np + k] = k + 1;
    } else {
      for (int32_t k = 0; 2 * k + 1 < side; ++k) group[2 * k] = group[2 * k + 1] = k + 1;
    }
    // End faces come last and take the highest numbers: with six lateral and two end faces, places
    // 6 and 7 get groups 4 and 5.
    if (ends >= 1) group[count - 1] = ng;
    if (ends >= 2) group[count - 2] = ng - 1;
  }
  int32_t flag = 0, st = 0;
  if (solfrl(descriptor, &flag, &st) != 0 || st != 0) return end(st, 2);
  const int32_t sweep = kSweep, one = 1;
  if (prxfin(&sweep, np, &flag, &count, &ng, face, group, kind, label, &one, &count, result, &st) != 0 || st != 0)
    return end(st, 3);
  return end(0, 0);
}

int32_t ytswhis(const int32_t* kase, const int32_t* np, const int32_t* prof, const int32_t* npc, const int32_t* nc,
                const int32_t* cent, const int32_t* ncc, const int32_t* nf, const int32_t* ne, const int32_t* faces,
                const int32_t* e, const int32_t* edges, int32_t* status) {
  *status = 0;
  const auto failed = [&](int32_t code, int32_t step) {
    *status = code;
    const int32_t diag = step + 100 * code;
    bftier(&diag, "YTSWHIS: REMPLISSAGE HISTO SWEEP", 32);
    return 0;
  };
  // Units 1 selects edge case 11; tens 1 records 0 for the profile number, tens 2 records 0 for
  // the centre number. A kase of 21 therefore records edges under 11 with j = 0.
  const int32_t units = *kase % 10, tens = (*kase / 10) % 10;
  const int32_t npx = *np == 1 && *npc == 1 ? 2 * *np : *np, ncx = *nc == 1 && *ncc == 1 ? 2 * *nc : *nc;
  const int32_t none = 0;
  int32_t k = 0, st = 0;
  for (int32_t j = 1; j <= ncx; ++j)
    for (int32_t i = 1; i <= npx; ++i) {
      if (k >= *nf) return failed(161, 1);
      // k advances before the empty test, so it counts slots for the sum checked after the loops:
      // three profile and two centre curves use 6 slots, and two end faces then need nf = 8.
      const int32_t face = faces[k++];
      if (face == 0) continue;
      const int32_t ii = tens == 1 ? 0 : (i > *np ? i - *np : i), jj = tens == 2 ? 0 : (j > *nc ? j - *nc : j);
      ytswsui(&units, prof, np, &ii, cent, nc, &jj, &face, &none, &st);
      if (st != 0) return failed(st, 2);
    }
  if (k + *ne != *nf) return failed(161, 3);
  for (int32_t m = 1; m <= *ne; ++m) {
    ytswsui(&units, prof, np, &none, cent, nc, &none, &faces[k + m - 1], &m, &st);
    if (st != 0) return failed(st, 3);
  }
  const int32_t edge_case = units == 1 ? 11 : 10;
  int32_t at = 0;
  for (int32_t c = 1; c <= 4; ++c)
    for (int32_t n = 1; n <= e[c - 1]; ++n) {
      // The four contours lie end to end with their lengths in e, so at must advance over empty
      // entries too.
      const int32_t edge = edges[at++];
      if (edge == 0) continue;
      int32_t i = 0, j = 0;
      // Contours 1 and 3 run along the profile at the first and last centre curve, 2 and 4 along
      // the centre at the first and last profile curve. min folds the second half of a closed
      // curve: np = 1 and n = 2 give i = 1.
      if (c == 1 || c == 3) i = std::min(n, *np), j = c == 1 ? 1 : *nc;
      else j = std::min(n, *nc), i = c == 2 ? 1 : *np;
      if (tens == 1) i = 0;
      if (tens == 2) j = 0;
      ytswsui(&edge_case, prof, np, &i, cent, nc, &j, &edge, &c, &st);
      if (st != 0) return failed(st, 4);
    }
  return 0;
}
