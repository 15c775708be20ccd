// The general interface routine that projects a point entity onto another
// entity and hands the projected points back on a stack of entities.
#include <cstdint>
#include <cstring>
#include <vector>

#include "kov/gmacer.h"
#include "kov/legacy.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxgutil_meetings.h"
#include "kovlxgutil_results.h"
#include "kovlxsystem.h"
#include "kovlxsystem_stubs.h"
#include "kovtopology.h"

// Checks the point, opens the result stack, then branches on the target's type: one foot for type
// 4, several for type 5 and polyhedral targets, feet on the base surface filtered by gsoiof for a
// face, and points built from the coordinates given by propts for volumes and skins. Feet to be
// returned go through push, which also keeps count up to date. Once the local end is defined,
// every exit must pass through it, because it undoes partial results on failure and closes what
// was opened here.
int32_t gsopob(const int32_t* context, const int32_t* point, const int32_t* target, int32_t* count, int32_t* stack,
               int32_t* status) {
  static const char kName[] = "GSOPOB  ";
  giuope();
  *count = 0;
  *stack = 0;
  *status = 0;
  kov::gm::open(kName);
  // Taken once at entry and kept, since several later calls need it: the branches that project
  // through another routine call gictem just before it, while the volume branch chooses between
  // dftpt and defpt.
  const bool temporary = kov::shw::take_temporary_bit();
  int32_t work = 0, saved = -1, pairs = 0;
  auto end = [&](bool failed) {
    // The error word is saved before the cleanup, whose calls might change it, and put back before
    // giufin runs.
    const int32_t error = kov::gm::get(kov::gm::kErrorWord);
    if (failed) {
      int32_t st = 0;
      // On failure the entities already stacked are erased before the stack itself is closed, and
      // both outputs return to 0, so the caller has nothing to release.
      if (*stack != 0) {
        const int32_t zero = 0;
        if (*count != 0) gisras(context, stack, &zero, &st);
        gusend(stack, &st);
        *stack = 0;
      }
      *count = 0;
      if (pairs != 0) finpil(&pairs);
    }
    gueact(&work, &saved);
    kov::shw::take_temporary_bit();
    kov::gm::set(kov::gm::kErrorWord, error);
    const int32_t answer = failed ? (giufin(status) & 1) : 0;
    giuclo(kName, 8);
    // A failure answers 1 even when the low bit from giufin is 0.
    return failed ? (answer != 0 ? answer : 1) : 0;
  };
  auto push = [&](int32_t entity) {
    int32_t st = 0;
    if (guspus(stack, &entity, count, &st) != 0) {
      *status = st;
      return false;
    }
    return true;
  };
  if (giuchg(context, status) != 0) return end(true);
  int32_t pe = 0, pcode = 0, pthird = 0, pfound = 0;
  if (giucnv(point, &pe, &pcode, &pthird, &pfound, status) != 0) return end(true);
  if (pcode != 1) {
    int32_t type = 0, subtype = 0;
    giuuty(&pe, &type, &subtype);
    kov::gm::int_params3(*point, type, subtype);
    *status = 27;
    return end(true);
  }
  // A point of the right kind that was not found gives status 6, apart from the 27 of a wrong
  // kind.
  if (pfound == 0) {
    kov::gm::int_params(1, point);
    *status = 6;
    return end(true);
  }
  const int32_t one = 1, two = 2;
  if (giuwst(&one, &two, &one, status) != 0) return end(true);
  gueact(&work, &saved);
  const int32_t four = 4;
  if (gusini(&four, stack, status) != 0) return end(true);
  int32_t type = 0, subtype = 0, further = 0, te = 0, itype = 0, isub = 0;
  if (girtps(context, target, &type, &subtype, &further, status) != 0) return end(true);
  if (giucnz(target, &te, status) != 0) return end(true);
  lectyp(&te, &itype, &isub);
  // Either the type itself is 17 or the model's type 244 carries subtype 17.
  const bool polyhedral = type == 17 || (itype == 244 && isub == 17);
  if (type == 4) {
    if (temporary && gictem(status) != 0) return end(true);
    int32_t result = 0;
    double u = 0.0, v = 0.0;
    if (gsopop(context, point, target, &result, &u, &v, status) != 0) return end(true);
    if (!push(result)) return end(true);
  } else if (polyhedral) {
    if (temporary && gictem(status) != 0) return end(true);
    int32_t n = 0;
    if (gsoppz(context, point, target, &n, &pairs, status) != 0) {
      pairs = 0;  // gsoppz gives back no stack when it fails
      return end(true);
    }
    for (int32_t j = 1; j <= n; ++j) {
      int32_t pair[2] = {0, 0}, st = 0;
      lecpil(&pairs, &j, pair);
      if (!push(pair[0])) return end(true);
      // Each entry holds two entities: the first is the foot and is kept, the second is erased
      // here. Its status stays local, so a failed removal does not fail the projection.
      int32_t vector = 0;
      if (giucnz(&pair[1], &vector, &st) == 0 && vector != 0) gieras(context, &vector, &st);
    }
    finpil(&pairs);
    // Zeroed so that end does not release the stack a second time.
    pairs = 0;
  } else if (type == 5) {
    if (temporary && gictem(status) != 0) return end(true);
    int32_t n = 0, list = 0;
    if (gsopos(context, point, target, &n, &list, status) != 0) return end(true);
    // Fetched from the last to the first, so result n is pushed first and result 1 last.
    for (int32_t i = n; i >= 1; --i) {
      int32_t result = 0;
      if (gucele(&i, &result, status) != 0 || !push(result)) return end(true);
    }
  } else if (type == 6) {
    // The foot on the face's base surface, kept when it lies on the face.
    int32_t base = 0, btype = 0;
    if (girbas(context, target, &base, &btype, status) != 0) return end(true);
    if (temporary && gictem(status) != 0) return end(true);
    struct Found {
      int32_t result, first, second;
      double u, v;
    };
    // Feet are gathered before the test against the face, so both kinds of base surface share one
    // loop.
    std::vector<Found> found;
    if (btype == 5) {
      int32_t n = 0, list = 0;
      if (gsopos(context, point, &base, &n, &list, status) != 0) return end(true);
      for (int32_t i = n; i >= 1; --i) {
        Found f{};
        if (gucele(&i, &f.result, status) != 0 || gucsur(&i, &f.first, &f.u, &f.second, &f.v, status) != 0)
          return end(true);
        found.push_back(f);
      }
    } else {
      // A base that is not of type 5 yields one foot, with both patch numbers set to 1.
      Found f{0, 1, 1, 0.0, 0.0};
      if (gsopop(context, point, &base, &f.result, &f.u, &f.v, status) != 0) return end(true);
      found.push_back(f);
    }
    for (const Found& f : found) {
      int32_t position = 0, st = 0;
      if (gsoiof(context, &f.first, &f.second, &f.u, &f.v, &te, &position, status) != 0) return end(true);
      // A position below 1 keeps the foot; from 1 up it is removed and not counted.
      if (position < 1) {
        if (!push(f.result)) return end(true);
        continue;
      }
      // Off the face: the foot goes.
      int32_t inner = 0;
      // gidelt takes the foot's number as it stands, while gieras needs the one that giucnz gives.
      if (temporary)
        gidelt(context, &one, &f.result, &st);
      else if (giucnz(&f.result, &inner, &st) == 0 && inner != 0)
        gieras(context, &inner, &st);
    }
  } else if (type == 7 || type == 13 || type == 254) {
    // A volume (the model's type 254 here) or a skin: its faces' feet.
    *status = 4;
    int32_t address = 0, length = 0;
    if (adres1(&pe, &two, &address, &length) != 0) return end(true);
    *status = 0;
    double p[3];
    std::memcpy(p, kov::shw::record(address), sizeof p);
    // Sizes the arrays and is also the limit handed to propts, so the two must change together.
    constexpr int32_t kLimit = 10;
    const int32_t limit = kLimit, yes = kov::kTrue, no = kov::kFalse;
    int32_t n = 0, depth = 0, first[kLimit], second[kLimit], word = 0;
    double feet[3 * kLimit], u[kLimit], v[kLimit];
    propts(p, &te, &limit, &yes, &no, &no, &n, &depth, feet, first, second, u, v, &word);
    // A projection that failed is no empty answer.
    if (word != 0 && word != 26) {
      kov::gm::set(kov::gm::kErrorWord, word);
      *status = 1997;
      return end(true);
    }
    // Feet are numbered from 1 with three coordinates each: k = 2 starts at feet[3]. With n = 0
    // the loop is skipped and the call succeeds with an empty stack.
    for (int32_t k = n; k >= 1; --k) {
      const int32_t zero = 0, all = 255;
      int32_t made = 0, err = 0, caller = 0;
      const int32_t failed = temporary ? dftpt(&zero, &all, &zero, feet + 3 * (k - 1), &made, &err)
                                       : defpt(&zero, feet + 3 * (k - 1), &made, &err);
      if (failed != 0 || err != 0) {
        // err comes first; the error word is read only when the call failed without giving one.
        // Codes 200 and 201 become status 7, others 1997.
        const int32_t code = err != 0 ? err : kov::gm::get(kov::gm::kErrorWord);
        *status = code == 200 || code == 201 ? 7 : 1997;
        return end(true);
      }
      // The new point's number is converted first, because the stack holds numbers in the caller's
      // form.
      giupla(&made, &caller);
      if (!push(caller)) return end(true);
    }
  } else {
    kov::gm::int_params3(*target, type, subtype);
    *status = 27;
    return end(true);
  }
  return end(false);
}
