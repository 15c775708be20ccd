// The follow-up of one face or limit curve of a sweep: the profile curve
// and the spine curve it comes from, recorded in the topological journal
// while it records, or handed to the fillet's element-following hooks.
#include <cstdint>

#include "kov/legacy.h"
#include "kovconstructions.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "kovtopology.h"

namespace {

constexpr int32_t kItemKind = 3;     // the followed items are curves
constexpr int32_t kFollowCode = 11;  // a face or curve that follows the sweep's items

// The 40-character text of the case.
const char* text_of(int32_t tens, int32_t closing) {
  if (tens == 0 && closing == 0) return "YTSWSUI SUIVI FACE LATERALE SWEEP       ";
  if (tens == 0) return "YTSWSUI SUIVI FACE FERMETURE SWEEP      ";
  if (tens == 1) return "YTSWSUI SUIVI COURBE LIMITE SWEEP       ";
  return "YTSWSUI SUIVI UNITAIRE SWEEP            ";
}

}  // namespace

int32_t ytswsui(const int32_t* kase, const int32_t* list_a, const int32_t* length_a, const int32_t* position_a,
                const int32_t* list_b, const int32_t* length_b, const int32_t* position_b, const int32_t* element,
                const int32_t* closing, int32_t* status) {
  *status = 0;
  const int32_t units = *kase % 10, tens = *kase / 10 % 10;
  bool recording = false;
  if (units != 1) {
    const int32_t read = 2, value = 0;
    recording = kov::is_true(swcrep(&read, &value));
  }
  // The followed items (none for a closing face): the one of A first, then
  // the one of B.
  int32_t items[2] = {0, 0}, kinds[2] = {kItemKind, kItemKind}, count = 0;
  const int32_t index = tens == 0 ? *closing : 0;
  if (tens != 0 || index == 0) {
    // A position beyond its list names nothing (rather than a word past it).
    if (*position_a >= 1 && *position_a <= *length_a && list_a[*position_a - 1] != 0)
      items[count++] = list_a[*position_a - 1];
    if (*position_b >= 1 && *position_b <= *length_b && list_b[*position_b - 1] != 0)
      items[count++] = list_b[*position_b - 1];
  }
  int32_t step = 0;
  if (recording) {
    const int32_t zero = 0, journal = 24, six = 6;
    if (tens == 0 && index == 0) {
      istece(&zero, &journal, &zero, &kFollowCode, &zero, &six, element, &count, kinds, items, status);
      if (*status != 0) step = 2;
    } else if (tens == 0) {
      istece(&zero, &journal, &zero, &index, &zero, &six, element, &zero, kinds, items, status);
      if (*status != 0) step = 1;
    }
  } else if (units == 1) {
    if (tens == 0 && index == 0) {
      const int32_t value = 0;
      sofofo(&kFollowCode, &value, &count, items, element, status);
      if (*status != 0) step = 3;
    } else if (tens == 0) {
      const int32_t negated = -index;
      bftier(&negated, "BIZZARE. -IND FACE FERMETURE", 28);
    } else if (tens == 1) {
      int32_t pair[2] = {1, *closing};
      if (sofoto(&kFollowCode, pair, &count, items, element, status) != 0 && *status == 0) *status = 1;
      if (*status != 0) step = 4;
    }
  }
  if (step != 0 || *status != 0) {
    const int32_t diag = step + 100 * *status;
    bftier(&diag, text_of(tens, index), 40);
  }
  return 0;
}
