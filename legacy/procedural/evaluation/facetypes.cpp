// The number of faces of any element that the hidden-line providers meet:
// a polyhedral solid by its face blocks, a volume, skin or block by its
// sons, a face alone, a set by the face sets on its visible levels.
#include <cstdio>
#include <cstring>

#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"

namespace {

// The trace of a refusal: "ICOD =", the step in 11 positions, a blank and
// the routine's name, 30 characters.
int32_t refused(int32_t* status, int32_t code, int32_t step) {
  *status = code;
  char text[40];
  std::snprintf(text, sizeof text, "ICOD =%11d ( SOANFA  );", step);
  bftier(status, text, 30);
  return 1;
}

}  // namespace

int32_t soanfa(const int32_t* identifier, int32_t* faces, int32_t* status) {
  *status = 0;
  *faces = 0;
  int32_t element = 0, st = 0;
  if (giucnz(identifier, &element, &st) != 0) return refused(status, 27, 1);
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  switch (type) {
    case 17: {
      // The face blocks of the solid, each counted by its sons.
      const int32_t parts = -1;
      int32_t previous = 0, next = 0, end = 0;
      for (;;) {
        if (sofrsa(&element, &parts, &previous, &next, &end, &st) != 0) {
          *faces = 0;
          return refused(status, st, 2);
        }
        if (end != 0 || next == 0) break;
        int32_t n = 0;
        lectp0(&next, &n);
        *faces += n;
        previous = next;
      }
      return 0;
    }
    case 253: case 13: case 254: case 7:
      lectp0(&element, faces);
      return 0;
    case 6:
      *faces = 1;
      return 0;
    case 35: {
      int32_t desc[4] = {0, 0, 0, 0};
      const int32_t mode = 0;
      auto* base = static_cast<int32_t*>(static_cast<void*>(data));
      if (lecitm(&element, &mode, base, desc, &st) != 0) {
        if (desc[0] != 0) detes(&desc[0]);
        return refused(status, st, 4);
      }
      for (int32_t k = 1; k <= desc[3]; ++k) {
        int32_t item = base[desc[1] + k - 2], t = 0, s = 0;
        lectyp(&item, &t, &s);
        if (s != 52) continue;
        int32_t level = 0;
        lecniv(&item, &level);
        const int32_t width = 1, bit = level + 1;
        int16_t hidden = 0;
        flalec(viscom + 47, &width, &bit, &hidden);
        if (hidden != 0) continue;
        int32_t n = 0;
        lecnpa(&item, &n);
        *faces += n;
      }
      if (desc[0] != 0) detes(&desc[0]);
      return 0;
    }
    default:
      return refused(status, 27, 3);
  }
}
