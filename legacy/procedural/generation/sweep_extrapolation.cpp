// The prolongation of a sweep node's centre curve before it is made a
// solid: its first curve lengthened at the start, its last at the end, the
// lengthened curves put into the node in place of the old ones and the
// node's face contours rebuilt (possibly as a new node, which then
// replaces the old one).
#include <cstdint>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovpending.h"
#include "kovtopology.h"
#include "kovtransforms.h"

namespace {

constexpr int32_t kBadIdentifier = 90, kNoRoom = 36;
constexpr int32_t kCentreList = 2, kSpineList = 3, kSpineOfCentres = 2;

// A list table of soclpg (handle, index, capacity, count, kind): entry i
// (from 1) at the 4-byte word index + i - 1 of `data`.
struct List {
  int32_t d[5] = {0, 0, 0, 0, 2};
  ~List() {
    if (d[0] != 0) detes(&d[0]);
  }
  int32_t* at(int32_t i) { return kov::legacy_elem(reinterpret_cast<int32_t*>(data), d[1]) + (i - 1); }
};

}  // namespace

int32_t prexsw(int32_t* node, const double* ext, int32_t* status) {
  *status = 0;
  const bool rebuild = ext[0] != 0.0 || ext[1] != 0.0;
  int32_t step = 0, st = 0, orientation = 0;
  // The lengthened curves made here (a single curve lengthened twice: both).
  int32_t made[2] = {0, 0}, nmade = 0;
  const auto finish = [&]() {
    if (orientation != 0) detes(&orientation);
    // Those that no node holds (the old node's, one lengthened again, one
    // a failure left unplaced) go on every path.
    kov::gen::erase_curves(made, nmade);
    if (step != 0 || *status != 0) {
      const int32_t diag = step + 100 * *status;
      bftier(&diag, "PREXSW. EXTRAPOLATION SWEEP", 27);
    }
    return 0;
  };
  const auto fail = [&](int32_t s, int32_t code) {
    step = s;
    *status = code;
    return finish();
  };

  int32_t element = 0;
  if (giucnz(node, &element, &st) != 0) return fail(1, kBadIdentifier);
  List spine_counts, spine, centre_counts, centre;
  int32_t spine_kind = 0, found = 0, contours = 0;
  const int32_t spine_selector = kSpineList, centre_selector = kCentreList;
  soclpg(&element, &spine_selector, &spine_kind, &contours, data, spine_counts.d, data, spine.d, &st);
  if (st != 0) return fail(2, st);
  soclpg(&element, &centre_selector, &found, &contours, data, centre_counts.d, data, centre.d, &st);
  if (st != 0) return fail(3, st);
  const int32_t n = centre.d[3];

  // The senses of the centre curves along their chain.
  int32_t at = 0;
  {
    const int32_t kind = 2, count = n > 0 ? n : 1;
    if (altes(data, &kind, &count, &at, &orientation) != 0) return fail(4, kNoRoom);
  }
  int32_t* senses = kov::legacy_elem(reinterpret_cast<int32_t*>(data), at);
  for (int32_t k = 0; k < (n > 0 ? n : 1); ++k) senses[k] = 0;
  if (n > 0) {
    const double tolerance = kov::shw::tolerance(1);
    if (sensco(centre.at(1), &n, senses, &tolerance, &st) != 0 || st != 0) return fail(5, st);
  }

  for (int32_t k = 1; k <= 2 && n > 0; ++k) {
    if (ext[k - 1] == 0.0) continue;
    // The first curve for the start, the last for the end (a single
    // curve lengthened at its start is the one lengthened again).
    const int32_t entry = k == 1 ? 1 : n;
    int32_t curve = *centre.at(entry), id = 0;
    if (giurec(&curve, &id, &st) != 0) return fail(6, kBadIdentifier);
    const int32_t end = senses[entry - 1] == 1 ? k : 3 - k, spare = 0;
    int32_t extended = 0;
    if (toextl(&curve, &end, &ext[k - 1], &spare, &extended, &st) != 0 || st != 0) return fail(16, st);
    if (extended == curve) continue;
    made[nmade++] = extended;
    int32_t extended_id = 0, position = 0;
    const int32_t after = 0;
    if (giurec(&extended, &extended_id, &st) != 0) return fail(7, kBadIdentifier);
    if (lecnup(&element, &curve, &after, &position) != 0 || position == 0) return fail(8, kBadIdentifier);
    modpar(&element, &position, &extended);
    bftigra(&extended_id, "CRT MODIFIEE DANS TPAR FC", 25);
    *centre.at(entry) = extended;
  }

  if (rebuild) {
    if (spine_kind != kSpineOfCentres && spine.d[3] > 0) {
      const int32_t none = 0;
      bftier(&none, "** EXTRAPOL. SPINE A PROGRAMMER", 31);
    }
    const int32_t one = 1;
    int32_t rebuilt = 0;
    travlo(&element, &one, &rebuilt, &st);
    if (st != 0) return fail(11, st);
    if (rebuilt != 0 && rebuilt != element) {
      int32_t new_id = 0;
      if (giurec(&rebuilt, &new_id, &st) != 0) return fail(13, kBadIdentifier);
      // The old node goes alone: its sons are the caller's profile, guide,
      // planes and axis, which erasing it with its sons would take along.
      if (mbueff(&element, &st) != 0 || st != 0) return fail(12, st);
      *node = new_id;
    }
  }
  return finish();
}
