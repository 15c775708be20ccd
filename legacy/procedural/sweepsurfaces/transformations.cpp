// Inverse of a transformation element and composition of two, as
// interface routines.
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsweepsurfaces.h"
#include "sweep_internal.h"

using namespace kov::sw;

namespace {

// One body: the inverse of `first` (second null) or `second` applied after
// `first`.
int32_t define_transformation(const char tag[8], const int32_t* context, const int32_t* first,
                              const int32_t* second, const char* name, int32_t* result, int32_t* status) {
  giuope();
  kov::gm::open(tag);
  *status = 0;
  // Every exit passes through here once the call is open. A nonzero status can still answer 0,
  // because close_call then returns the low bit of giufin's answer, so callers must read the
  // status too.
  auto finish = [&](int32_t s) {
    *status = s;
    return close_call(tag, status);
  };
  if (giuchg(context, status) == 1) return finish(*status);
  // Reading the flag also clears it, so it is taken once and kept for the name check and the
  // choice of defining routine below.
  const bool temporary = take_temporary_flag();
  int32_t elements[2] = {0, 0};
  const int32_t* ids[2] = {first, second};
  // For an inverse the null second identifier ends the loop after one pass.
  for (int k = 0; k < 2 && ids[k]; ++k) {
    int32_t code = 0, third = 0, access = 0;
    if (giucnv(ids[k], &elements[k], &code, &third, &access, status) == 1) return finish(*status);
    int32_t type = 0, subtype = 0;
    giuuty(&elements[k], &type, &subtype);
    if (elements[k] == 0) {
      params({*ids[k]});
      return finish(6);
    }
    if (type != 9) {
      params({elements[k], type, subtype});
      return finish(27);
    }
  }
  int32_t state = 0, protect = 0;
  const int32_t ws = kov::shw::workspace_word();
  giutws(&ws, &state, &protect);
  if (state == 2) {
    params({2});
    return finish(2001);
  }
  if (protect != 0) return finish(2002);
  // A name matters only for a permanent result. The null test must come before the read of its
  // first word, and a name whose first four bytes are zero counts as none.
  if (!temporary && name && kov::word(name, 1) != 0 && giutid(name, status, 80) == 1) return finish(*status);
  double matrix[12];
  const int32_t k2 = 2;
  if (!second) {
    int32_t address = 0, length = 0;
    if (adres1(&elements[0], &k2, &address, &length) == 1 || length < 12) {
      params({2});
      return finish(1726);
    }
    // Only position 1 goes on to the inversion; any other answer ends in 2207, as does an error
    // from inmat3.
    const int32_t three = 3, two = 2, kinds[2] = {258, 514};
    int32_t position = 0, st = 0, ierr = 0;
    ynmnmr(&three, at(address), &two, kinds, &position, &st);
    if (position != 1) {
      params({elements[0]});
      return finish(2207);
    }
    inmat3(at(address), matrix, &ierr);
    if (ierr != 0) {
      params({elements[0]});
      return finish(2207);
    }
  } else {
    double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, step[12];
    for (int k = 0; k < 2; ++k) {
      int32_t address = 0, length = 0, ok = 0;
      // The order of the tests matters: trveri reads the matrix only once its address is found and
      // it holds at least twelve reals.
      if (adres1(&elements[k], &k2, &address, &length) == 1 || length < 12 || trveri(at(address), &ok) == 1) {
        params({elements[k]});
        return finish(2209);
      }
      // Pass 0 combines the identity with the first matrix into step, pass 1 combines step with
      // the second into matrix, so no call writes over its own input.
      fmat4(k == 0 ? identity : step, at(address), k == 0 ? step : matrix);
    }
  }
  const int32_t nine = 9, subtype = second ? 10 : 9, twelve = 12;
  int32_t element = 0, st = 0;
  int32_t r;
  if (temporary) {
    const int32_t zero = 0, kind2 = 2;
    r = dftele(&ws, &nine, &subtype, &zero, &zero, &zero, nullptr, nullptr, &kind2, &twelve, matrix, &element, &st);
  } else {
    r = deftr(name, &subtype, matrix, &element, &st, 80);
  }
  if (r == 1) return finish(st == 200 || st == 201 ? 7 : 1997);
  // The result is written only here, so a failed call leaves the caller's value untouched.
  giupla(&element, result);
  giuacc(&element);
  kov::shw::mark_state_done();
  return finish(0);
}

}  // namespace

// The null second transformation selects the inverse, stored with subtype 9.
int32_t gstinv(const int32_t* context, const int32_t* transformation, const char* name, const int32_t* qualifier,
               int32_t* result, int32_t* status, int32_t) {
  (void)qualifier;
  return define_transformation("GSTINV  ", context, transformation, nullptr, name, result, status);
}

// Both transformations must be given, since a null second one would select the inverse of the
// first. The composition is stored with subtype 10.
int32_t gstrtr(const int32_t* context, const int32_t* first, const int32_t* second, const char* name,
               const int32_t* qualifier, int32_t* result, int32_t* status, int32_t) {
  (void)qualifier;
  return define_transformation("GSTRTR  ", context, first, second, name, result, status);
}
