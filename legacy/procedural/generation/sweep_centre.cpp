// The working copies of a sweep's profile and centre curve: ordered,
// oriented, their polynomial records normalised, moved by the node's
// placement, and the spine turned to run as the centre curve.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "kov/legacy.h"
#include "kov/outofmemory.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovpending.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovtopology.h"
#include "kovtransforms.h"
#include "primitive_records.h"
#include "sweep_record.h"

namespace {

// Builds the two working lists of a sweep, pdesc for the profile and cdesc for the centre curve,
// and brings the spine, reference and placement in rec along with them. ytswc0 runs in a fixed
// order: anadom fills the lists, polynomial records are rewritten, totrsw moves everything, consen
// settles the senses, and the spine comes last because it is matched against the finished centre
// list. The lists live in tables addressed from base, with the used count in word 3 of each
// descriptor. Success and failure leave through one lambda, which alone decides whether the lists
// survive.
constexpr int32_t kSkin = 13, kPolynomialGeometry = 247;

// Erases an element (identifier) that nothing uses, a curve with its
// geometry.
void erase_id(int32_t id) {
  int32_t e = 0, st = 0, type = 0, sub = 0;
  // A zero identifier, one that no longer resolves and an element still in use are passed over
  // silently, so callers may hand in partly filled lists.
  if (id == 0 || giucnz(&id, &e, &st) != 0 || kov::is_true(lecefa(&e))) return;
  lectyp(&e, &type, &sub);
  if (type == 2 || type == 3) kov::gen::erase_curves(&e, 1);
  else mbueff(&e, &st);
}

}  // namespace

// Works in three passes: identifiers to element numbers, one traver call for the whole list, then
// the results back to identifiers. The originals are not erased here; that is left to the caller.
// The return value is 0 even on failure, so only status tells, and out may then be partly filled.
int32_t totrsw(const int32_t* n, const int32_t* elements, const double* mat, const int32_t*, int32_t* out,
               int32_t* status) {
  *status = 0;
  const auto failed = [&](int32_t code, int32_t step) {
    *status = code;
    // Step and code share one number: code 14 at step 2 gives 1402.
    const int32_t diag = step + 100 * code;
    bftier(&diag, "TOTRSW;", 7);
    return 0;
  };
  // At least one entry is allocated, so the tables have storage even for an empty list.
  std::vector<int32_t> in(static_cast<std::size_t>(std::max(*n, 1)), 0), moved(in.size(), 0);
  int32_t st = 0;
  for (int32_t k = 0; k < *n; ++k)
    if (giucnz(&elements[k], &in[static_cast<std::size_t>(k)], &st) != 0) return failed(14, 2);
  traver(n, in.data(), mat, moved.data(), &st);
  if (st != 0) return failed(st, 3);
  for (int32_t k = 0; k < *n; ++k)
    if (giurec(&moved[static_cast<std::size_t>(k)], &out[k], &st) != 0) return failed(14, 4);
  return 0;
}

int32_t ytswc0(const int32_t* opt, const int32_t* np, const int32_t* prof, const int32_t* nc, const int32_t* cent,
               int32_t* base, const double* mat, const int32_t* mclass, int32_t* rec, int32_t* pdesc, int32_t* cdesc,
               int32_t* status) {
  namespace sw = kov::gen::sweep;
  (void)opt;
  *status = 0;
  const int32_t two = 2, one = 1, zero = 0;
  int32_t dummy = 0;
  // Option 2 reads the switch and option 1 sets it. It stays at 0 during this routine, and
  // give_back restores the value saved here on success and failure alike.
  const int32_t saved = kov::is_true(swcrep(&two, &dummy)) ? 1 : 0;
  swcrep(&one, &zero);
  // Kept so that a spine made by the move can later be told from the caller's own, which must not
  // be erased.
  const int32_t entry_spine = rec[sw::kSpine];
  // A zero word 0 means no table yet, which is what give_back tests when an early step fails.
  for (int k = 0; k < 4; ++k) pdesc[k] = cdesc[k] = 0;
  int32_t elements[5] = {0, 1, 0, 0, 2}, scratch[5] = {0, 1, 0, 0, 2}, map[5] = {0, 1, 0, 0, 2};
  const auto list = [&](int32_t* d) { return kov::legacy_elem(base, d[1]); };
  // Whether C' holds curves made here: the analysis' copies, the moved
  // copies; not the caller's own centre curves that a skin keeps.
  bool centre_made = true;
  // The local tables go on every path; a failure also gives back the two
  // lists with the curves made here that they hold.
  const auto give_back = [&](bool failed) {
    detes(&elements[0]);
    detes(&scratch[0]);
    detes(&map[0]);
    if (failed) {
      // The curves go before their tables, because list() reads the identifiers out of the table
      // that detes releases.
      if (pdesc[0] != 0)
        for (int32_t k = 0; k < pdesc[3]; ++k) erase_id(list(pdesc)[k]);
      if (cdesc[0] != 0 && centre_made)
        for (int32_t k = 0; k < cdesc[3]; ++k) erase_id(list(cdesc)[k]);
      detes(&pdesc[0]);
      detes(&cdesc[0]);
      for (int k = 0; k < 4; ++k) pdesc[k] = cdesc[k] = 0;
    }
    swcrep(&one, &saved);
  };
  const auto end = [&](int32_t code, int32_t step) {
    // Step 0 means success: the local tables go, but pdesc and cdesc pass to the caller. For a
    // failure, code 27 at step 9 is reported as 27009.
    give_back(step != 0);
    if (step != 0) {
      *status = code;
      const int32_t diag = step + 1000 * code;
      bftier(&diag, "YTSWC0;", 7);
    }
    return 0;
  };
  // The heap running out below gives back as a failure does.
  const kov::ReleaseOnUnwind release([&] { give_back(true); });
  int32_t st = 0;
  // One table holds both inputs as element numbers, the profile in the first np entries and the
  // centre curves from el + np on.
  elements[2] = *np + *nc;
  if (altes(base, &elements[4], &elements[2], &elements[1], &elements[0]) != 0) return end(36, 1);
  int32_t* el = list(elements);
  for (int32_t k = 0; k < *np; ++k)
    if (giucnz(&prof[k], &el[k], &st) != 0) return end(14, 2);
  for (int32_t k = 0; k < *nc; ++k)
    if (giucnz(&cent[k], &el[*np + k], &st) != 0) return end(14, 3);
  int32_t np2 = 0, nc2 = 0;
  if (prxmjo(el, np, &np2, &st) != 0 || st != 0) return end(st, 4);
  if (prxmjo(el + *np, nc, &nc2, &st) != 0 || st != 0) return end(st, 5);
  // Sense tables of both lists, then the face maps the analysis gives.
  scratch[2] = 2 * (np2 + nc2);
  if (altes(base, &scratch[4], &scratch[2], &scratch[1], &scratch[0]) != 0) return end(36, 6);
  int32_t* psense = list(scratch);
  // With np2 = 3 and nc2 = 5 the table has 16 words: psense takes words 0 to 2 and csense starts
  // at word 3.
  int32_t* csense = psense + np2;
  map[2] = np2 + nc2;
  if (altes(base, &map[4], &map[2], &map[1], &map[0]) != 0) return end(36, 6);
  pdesc[2] = np2;
  cdesc[2] = nc2;
  pdesc[0] = cdesc[0] = 0;
  int32_t code = 2;
  if (altes(base, &code, &pdesc[2], &pdesc[1], &pdesc[0]) != 0) return end(36, 7);
  code = 2;
  if (altes(base, &code, &cdesc[2], &cdesc[1], &cdesc[0]) != 0) return end(36, 8);
  // Should anadom fail part way, entries it has not filled are zero and erase_id skips them.
  std::fill(list(pdesc), list(pdesc) + np2, 0);
  std::fill(list(cdesc), list(cdesc) + nc2, 0);
  int32_t mapped = 0;
  anadom(np, prof, &zero, &pdesc[3], list(pdesc), psense, &mapped, list(map), &st);
  if (st != 0) return end(st, 9);

  int32_t ref = 0, type = 0, sub = 0;
  if (giucnz(&rec[sw::kReference], &ref, &st) != 0) return end(14, 35);
  lectyp(&ref, &type, &sub);
  if (type == 232) type = sub;
  if (type == kSkin && rec[sw::kOwnOrder] == 1) {
    // On a skin the centre curves may keep their own order and sense.
    std::copy(cent, cent + *nc, list(cdesc));
    cdesc[3] = *nc;
    // Set before the checks below, so that a failure there does not erase the caller's curves.
    centre_made = false;
    std::vector<int32_t> own(static_cast<std::size_t>(*nc), 0);
    for (int32_t k = 0; k < *nc; ++k)
      if (giucnz(&cent[k], &own[static_cast<std::size_t>(k)], &st) != 0) return end(14, 55);
    const double t1 = kov::gen::tolerance(1);
    // They keep them when each runs on from the one before in its own sense.
    std::vector<int32_t> senses(static_cast<std::size_t>(*nc), 0);
    bool follow = sensco(own.data(), nc, senses.data(), &t1, &st) == 0 && st == 0;
    // Senses such as 1, 1, -1 are no failure: status 186 marks them, and the code falls back to
    // ordering by anadom. Other bad statuses end the routine.
    if (follow && std::any_of(senses.begin(), senses.end(), [](int32_t v) { return v != 1; })) follow = false, st = 186;
    if (!follow && st != 186) return end(st, 56);
    std::fill(csense, csense + *nc, 1);
    if (!follow) {
      const int32_t diag = 0;
      if (rec[sw::kOnSkin] == 1) rec[sw::kOnSkin] = 0, bftier(&diag, "SENS KO. ANADOM==> OKPOSCTC=FALSE", 33);
      // Clearing the flag in rec sends control into the anadom branch below and also tells the
      // caller that its order was not kept.
      rec[sw::kOwnOrder] = 0;
      bftier(&diag, "SENS KO. ANADOM==> OKDUPCTC=FALSE", 33);
    }
  } else if (rec[sw::kOwnOrder] == 1) {
    rec[sw::kOwnOrder] = 0;
    const int32_t diag = 0;
    bftier(&diag, "REF<>SKI CALL ANADOM==> OKDUPCTC=FALSE", 38);
  }
  if (!(type == kSkin && rec[sw::kOwnOrder] == 1)) {
    // The caller's identifiers must leave the list before centre_made turns true; otherwise a
    // failing anadom would make give_back erase them.
    std::fill(list(cdesc), list(cdesc) + nc2, 0);
    cdesc[3] = 0;
    centre_made = true;
    // The centre curve may stay open.
    anadom(nc, cent, &one, &cdesc[3], list(cdesc), csense, &mapped, list(map), &st);
    if (st != 0) return end(st, 10);
  }

  // Polynomial curves rewritten from their arcs.
  const auto normalise = [&](int32_t* d, int32_t first_step) {
    for (int32_t k = 0; k < d[3]; ++k) {
      int32_t curve = 0, geometry = 0, previous = 0, gtype = 0, s = 0;
      // The comma yields 1 after end has already cleaned up and reported, so the caller of
      // normalise has only to return.
      if (giucnz(&list(d)[k], &curve, &s) != 0) return end(14, first_step), 1;
      const int32_t chain = 122;
      if (lecchn(&chain, &curve, &previous, &geometry) != 0 || geometry == 0) return end(202, first_step + 1), 1;
      lectyp(&geometry, &gtype, &s);
      if (gtype != kPolynomialGeometry) continue;
      int32_t words = 0, record = 0, range = 0, third = 0, fourth = 0;
      if (adrcrb(&geometry, &words, &record, &range, &third, &fourth) != 1) return end(27, first_step + 2), 1;
      // The rewriting is done on a copy, so a failing resat1 leaves the stored record as it was.
      // The new length is measured from the copy, since it need not equal words.
      std::vector<double> copy(static_cast<std::size_t>(words) + 52, 0.0);
      if (resat1(kov::shw::record(record), &words, copy.data(), &s) != 0) return end(s, first_step + 3), 1;
      int32_t length = 0, address = 0;
      loncrb(copy.data(), &length);
      const int32_t kind = 2;
      if (moddes(&geometry, &kind, &length, copy.data(), &zero, &address, &s) != 0) return end(s, first_step + 4), 1;
    }
    return 0;
  };
  // The second argument offsets the reported steps: 11 to 15 belong to the centre curve, 17 to 21
  // to the profile.
  if (normalise(cdesc, 11) != 0 || normalise(pdesc, 17) != 0) return 0;

  // The placement.
  if (*mclass != 1) {
    if (rec[sw::kSpine] != 0) {
      int32_t moved = 0;
      totrsw(&one, &rec[sw::kSpine], mat, mclass, &moved, &st);
      if (st != 0) return end(st, 23);
      rec[sw::kSpine] = moved;
    }
    for (int32_t* d : {cdesc, pdesc}) {
      std::vector<int32_t> moved(static_cast<std::size_t>(std::max(d[3], 1)), 0);
      // The whole list is moved before any entry is exchanged, so a failure here still finds the
      // old curves in the list.
      totrsw(&d[3], list(d), mat, mclass, moved.data(), &st);
      if (st != 0) return end(st, d == cdesc ? 26 : 27);
      for (int32_t k = 0; k < d[3]; ++k) {
        erase_id(list(d)[k]);
        list(d)[k] = moved[static_cast<std::size_t>(k)];
      }
      if (d == cdesc) centre_made = true;
    }
    int32_t moved[2] = {0, 0};
    // Two consecutive words are read from the start of rec, so kReference and kPlacement must stay
    // its first two words, in that order.
    totrsw(&two, rec, mat, mclass, moved, &st);
    if (st != 0) return end(st, 32);
    rec[sw::kReference] = moved[0];
    rec[sw::kPlacement] = moved[1];
  }
  // Orientation uses the sense tables filled by anadom, or the ones written for a skin that kept
  // its own order.
  if (consen(&one, &pdesc[3], list(pdesc), psense, &zero, &st) != 0 || st != 0) return end(st, 33);
  if (consen(&one, &cdesc[3], list(cdesc), csense, &zero, &st) != 0 || st != 0) return end(st, 34);

  // A mirroring placement turns the profile's axis frame over.
  const double mixed = mat[0] * (mat[4] * mat[8] - mat[5] * mat[7]) - mat[1] * (mat[3] * mat[8] - mat[5] * mat[6]) +
                       mat[2] * (mat[3] * mat[7] - mat[4] * mat[6]);
  // The sign of the 3 by 3 determinant decides: a diagonal of 1, 1, -1 gives -1 and enters, a pure
  // rotation gives 1 and does not.
  if (mixed < 0.0) {
    int32_t place = 0;
    if (giucnz(&rec[sw::kPlacement], &place, &st) != 0) return end(14, 36);
    const kov::gen::NodeRecord r = kov::gen::record_of(&place, 2);
    if (!r.has(12)) return end(202, 37);
    std::vector<double> frame(r.first, r.first + r.length);
    for (int k = 3; k < 6; ++k) frame[static_cast<std::size_t>(k)] = -frame[static_cast<std::size_t>(k)];
    const int32_t kind = 2;
    int32_t address = 0;
    if (moddes(&place, &kind, &r.length, frame.data(), &zero, &address, &st) != 0) return end(st, 43);
  }
  // The spine made to run as the centre curve.
  if (rec[sw::kSpine] != 0) {
    std::fill(csense, csense + cdesc[3], 1);
    const int32_t option = 100;
    int32_t spine = 0, diag = 0;
    ytsworc(&option, &rec[sw::kSpine], &cdesc[3], list(cdesc), csense, &spine, &diag, &st);
    if (st != 0) return end(st, 44);
    if (spine != rec[sw::kSpine]) {
      // Only a spine made by the move above is erased; the one the caller passed in survives even
      // when it is replaced.
      if (rec[sw::kSpine] != entry_spine) erase_id(rec[sw::kSpine]);
      rec[sw::kSpine] = spine;
    }
  }
  return end(0, 0);
}
