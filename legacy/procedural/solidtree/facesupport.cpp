// The geometric support of a face entry of a sub-volume: the face's
// underlying surface or plane, its face kind code and side value, and for
// the evaluation kinds that ask for it a copy that belongs to the caller.
#include <cstring>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "records_layout.h"
#include "tablewords.h"

namespace {

using namespace kov::st;

// The first two are compared with the type recfon reports for a face; kOwnSupport is compared with
// the caller's kind and asks for the support itself instead of a copy.
constexpr int32_t kPlane = 4, kSurface = 5, kOwnSupport = -22;

// The diagnostic carries both numbers: status 202 at step 7 is reported as 70202. Callers write
// `trace(...), 0`, so the function still returns 0 and a failure shows in *status alone.
int32_t trace(int32_t* status, int32_t code, int32_t step) {
  return kov::solidtree::fail_named(status, code, code + 10000 * step, "SOLIJF ;");
}

}  // namespace

// Each kinds/indexes pair is turned into a join number by soljrf, the join is looked up in the
// sub-volume's record, and the parameter found there goes to solijo, which fills position i of the
// four output arrays. *parameter is overwritten on each pass and ends as that of the last pair.
int32_t solijf(const int32_t* node, const int32_t* subvolume, const int32_t*, const int32_t* n,
               const int32_t* kinds, const int32_t* indexes, const int32_t* kind, int32_t* parameter,
               int32_t* supports, int32_t* sides, int32_t* codes, int32_t* underlying, int32_t* status) {
  *status = 0;
  *parameter = 0;
  int32_t address = 0, words = 0;
  if (adres1(subvolume, &kPlacementRecord, &address, &words) == 1 || words < 1) {
    // No sub-volume record: reported, the status left clear.
    const int32_t diag = 10000;
    bftier(&diag, "SOLIJF ;", 8);
    return 0;
  }
  const double* record = record_at(address);
  const int32_t c = kov::load<int16_t>(record, 0), entries = kov::load<int16_t>(record, 2);
  const int32_t one = 1;
  for (int32_t i = 0; i < *n; ++i) {
    int32_t join = 0, st = 0;
    soljrf(node, &kinds[i], &indexes[i], &join, &st);
    if (st != 0) return trace(status, st, 2), 0;
    const int32_t target = join + 2;
    // w is a 1-based index of 8-byte words. With c = 2 the first entry starts at word 12, byte 88;
    // its length is the half there, its join number the half at byte 98 and its parameter the
    // int32 at byte 104.
    int32_t w = 3 * c + 6, found = 0;
    // The entries are chained by their lengths; one that leaves the record
    // ends the scan.
    for (int32_t e = 1; e <= entries && found == 0; ++e) {
      // Three words of an entry are read, so w + 2 must still lie in the record; a negative c
      // could also put w below 1.
      if (w < 1 || w + 2 > words) break;
      const int32_t length = kov::load<int16_t>(record, 8u * (w - 1u));
      if (kov::load<int16_t>(record, 8u * w + 2u) == target) found = w;
      // Tested after the match, so a matching entry counts whatever its length; a length below 1
      // would keep the scan from moving forward.
      if (length < 1) break;
      w += length;
    }
    if (found == 0) {
      const int32_t zero = 0, message = 3469;
      sojerr(&zero, &message, &st);
      return trace(status, 202, 3), 0;
    }
    *parameter = kov::load<int32_t>(record, 8u * (found + 1u));
    // A count of one with the addresses of position i makes solijo write just this pair's results.
    solijo(subvolume, &one, kind, parameter, &supports[i], &sides[i], &codes[i], &underlying[i], status);
    if (*status != 0) return 0;
  }
  return 0;
}

// *kind decides what supports[i] receives: kOwnSupport gives the face's own surface or plane, 0
// asks for the code and side without a support, and other values give a new element.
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
        // For kind 0 this is a loan: sotysu below needs a surface to classify, and the entry is
        // set back to 0 after it.
        supports[i] = underlying[i];
      } else {
        int32_t copy = 0, id = 0;
        const int32_t minus = -1, one = 1;
        if (dupels(&underlying[i], &minus, &copy, &st) != 0) return trace(status, st, 4), 0;
        supports[i] = copy;
        // sotrsf works on an identifier, so the copy is turned into one first and the element is
        // read back from it afterwards.
        if (giurec(&copy, &id, &st) != 0 || sotrsf(&id, &one, &st) != 0) return trace(status, st, 5), 0;
        giucnz(&id, &supports[i], &st);
      }
      // The comma makes st alone decide; the value sotysu returns is ignored.
      if (sotysu(&supports[i], &codes[i], &st), st != 0) return trace(status, st, 6), 0;
      if (*kind == 0) supports[i] = 0;
    } else if (type == kPlane) {
      if (*kind == kOwnSupport) {
        supports[i] = underlying[i];
      } else if (*kind != 0) {
        int32_t address = 0, words = 0;
        // Nine words are copied into the frame below, so a shorter record is refused.
        if (adres1(&underlying[i], &kPlacementRecord, &address, &words) == 1 || words < 9)
          return trace(status, 202, 7), 0;
        double frame[9], point[3];
        std::memcpy(frame, record_at(address), sizeof frame);
        if (facpt(&face, point, &st) != 0) return trace(status, st, 8), 0;
        // The plane of the face through a point of it: the origin replaced.
        frame[0] = point[0];
        frame[3] = point[1];
        frame[6] = point[2];
        const int32_t zero = 0, minus = -1;
        int32_t plane = 0;
        const int32_t failed = kov::solidtree::temporary_results()
                                   ? dftpl(&zero, &minus, &zero, frame, point, &plane, &st)
                                   : defpl(&minus, &zero, frame, &plane, &st);
        if (failed != 0) return trace(status, st, 9), 0;
        supports[i] = plane;
      }
      // Planes get this fixed code, whatever the kind; sotysu is asked for surfaces alone.
      codes[i] = 10;
    } else {
      return trace(status, 27, 10), 0;
    }
    int32_t value = 0;
    if (klborn(subvolume, parameter, &sides[i], &value, &st) != 0 || st != 0) return trace(status, st, 11), 0;
  }
  return 0;
}

// Mode 0 leaves the element untouched. Otherwise trasfa must succeed before sordep runs on the
// same identifier; the failing step, 1 or 2, goes to the trace.
int32_t sotrsf(const int32_t* id, const int32_t* mode, int32_t* status) {
  *status = 0;
  if (*mode == 0) return 0;
  if (trasfa(mode, id, status) != 0) return kov::solidtree::fail_at(status, *status, 1, "SOTRSF  ");
  const int32_t one = 1;
  if (sordep(id, &one, status) != 0) return kov::solidtree::fail_at(status, *status, 2, "SOTRSF  ");
  return 0;
}
