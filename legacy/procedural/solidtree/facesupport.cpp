// The geometric support of a face entry of a sub-volume: the face's
// underlying surface or plane, its face kind code and side value, and for
// the evaluation kinds that ask for it a copy that belongs to the caller.
#include <cstring>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovpending.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "records_layout.h"
#include "tablewords.h"

namespace {

using namespace kov::st;

constexpr int32_t kPlane = 4, kSurface = 5, kOwnSupport = -22;

int32_t trace(int32_t* status, int32_t code, int32_t step) {
  return kov::solidtree::fail_named(status, code, code + 10000 * step, "SOLIJF ;");
}

}  // namespace

int32_t solijo(const int32_t* subvolume, const int32_t* n, const int32_t* kind, const int32_t* parameter,
               int32_t* supports, int32_t* sides, int32_t* codes, int32_t* underlying, int32_t* status) {
  *status = 0;
  for (int32_t i = 0; i < *n; ++i) {
    const int32_t zero = 0;
    int32_t face = 0, type = 0, st = 0;
    lecpar(subvolume, parameter, &face, &zero);
    recfon(&face, &underlying[i], &type);
    if (type == kSurface) {
      if (*kind == kOwnSupport || *kind == 0) {
        supports[i] = underlying[i];
      } else {
        int32_t copy = 0, id = 0;
        const int32_t minus = -1, one = 1;
        if (dupels(&underlying[i], &minus, &copy, &st) != 0) return trace(status, st, 4), 0;
        supports[i] = copy;
        if (giurec(&copy, &id, &st) != 0 || sotrsf(&id, &one, &st) != 0) return trace(status, st, 5), 0;
        giucnz(&id, &supports[i], &st);
      }
      if (sotysu(&supports[i], &codes[i], &st), st != 0) return trace(status, st, 6), 0;
      if (*kind == 0) supports[i] = 0;
    } else if (type == kPlane) {
      if (*kind == kOwnSupport) {
        supports[i] = underlying[i];
      } else if (*kind != 0) {
        int32_t address = 0, words = 0;
        if (adres1(&underlying[i], &kPlacementRecord, &address, &words) == 1 || words < 9)
          return trace(status, 202, 7), 0;
        // No point of a face is computed by this model: a new plane through
        // a point of the face cannot be made.
        return trace(status, 3999, 8), 0;
      }
      codes[i] = 10;
    } else {
      return trace(status, 27, 10), 0;
    }
    int32_t value = 0;
    if (klborn(subvolume, parameter, &sides[i], &value, &st) != 0 || st != 0) return trace(status, st, 11), 0;
  }
  return 0;
}

int32_t sotrsf(const int32_t* id, const int32_t* mode, int32_t* status) {
  *status = 0;
  if (*mode == 0) return 0;
  if (trasfa(mode, id, status) != 0) return kov::solidtree::fail_at(status, *status, 1, "SOTRSF  ");
  const int32_t one = 1;
  if (sordep(id, &one, status) != 0) return kov::solidtree::fail_at(status, *status, 2, "SOTRSF  ");
  return 0;
}
