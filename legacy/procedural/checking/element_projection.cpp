// The general interface routine that projects a point entity onto another
// entity and hands the projected points back on a stack of entities.
#include <cstdint>
#include <cstring>

#include "kov/gmacer.h"
#include "kov/legacy.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovgeometry.h"
#include "kovlxgutil_results.h"
#include "kovlxsystem.h"
#include "kovlxsystem_stubs.h"

int32_t gsopob(const int32_t* context, const int32_t* point, const int32_t* target, int32_t* count, int32_t* stack,
               int32_t* status) {
  static const char kName[] = "GSOPOB  ";
  giuope();
  *count = 0;
  *stack = 0;
  *status = 0;
  kov::gm::open(kName);
  const bool temporary = kov::shw::take_temporary_bit();
  int32_t work = 0, saved = -1, pairs = 0;
  auto end = [&](bool failed) {
    const int32_t error = kov::gm::get(kov::gm::kErrorWord);
    if (failed) {
      int32_t st = 0;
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
      int32_t vector = 0;
      if (giucnz(&pair[1], &vector, &st) == 0 && vector != 0) gieras(context, &vector, &st);
    }
    finpil(&pairs);
    pairs = 0;
  } else if (type == 5 || type == 6 || type == 7 || type == 13) {
    // Surfaces, faces, volumes and skins are not projected onto yet.
    *status = 3999;
    return end(true);
  } else {
    kov::gm::int_params3(*target, type, subtype);
    *status = 27;
    return end(true);
  }
  return end(false);
}
