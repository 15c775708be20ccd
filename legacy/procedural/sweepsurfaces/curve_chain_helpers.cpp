// Helpers of the curve-chain computation: the configuration flags of a
// chain, the check of a surface record against the error register, and
// the folding of element types.
#include "kovgeometry.h"
#include "kovpending.h"
#include "kovsweepsurfaces.h"
#include "sweep_internal.h"

using namespace kov::sw;

// Places 0, 2 and 4 of flags change meaning with mode: with two role-2 curves, mode 0 sets place 2
// and mode 1 sets place 0. Read the array only by the mode that filled it last.
int32_t typer(const int32_t* mode, const int32_t* role2, const int32_t* role5, const int32_t* role8,
              const int32_t* role11, const int32_t* word9, const int8_t* flag, int8_t* flags) {
  const bool set = yes(*flag);
  const bool more = *word9 > 0 || *role11 > 0;
  if (*mode == 0) {
    const bool f[8] = {*role2 == 0, *role2 == 1, *role2 == 2, *role5 == 1, *role8 > 0, *role8 > 1, more, *role11 > 0};
    for (int i = 0; i < 8; ++i) flags[i] = logical(f[i]);
  } else {
    const bool f[8] = {*role2 == 2,        *role2 == 1, set && *role8 == 1, *role5 == 1, !set && *role8 > 0,
                       *role8 > 1,         more,        *role11 > 0};
    for (int i = 0; i < 8; ++i) flags[i] = logical(f[i]);
  }
  return 0;
}

// Only code 142 is severe and returns 1. Any other nonzero code is registered at severity 2 and
// returns 0, so the caller must still look at code; 1 is reported as 57.
int32_t verdor(double* surface, int32_t* code) {
  *code = 0;
  verdur(surface, code);
  if (*code == 0) return 0;
  const int32_t severity = *code == 142 ? 3 : 2;
  if (*code == 1) *code = 57;
  const int8_t kind = kYes;
  su2ier(code, &severity, &kind);
  return severity > 2 ? 1 : 0;
}

// The former type survives negated in the subtype: 25 becomes type 5, subtype -25. Other types
// pass unchanged.
int32_t s2switp(int32_t* type, int32_t* subtype) {
  const int32_t t = *type;
  if (t == 25 || t == 47) {
    *type = 5;
    *subtype = -t;
  } else if (t == 46 || t == 12) {
    *type = 3;
    *subtype = -t;
  }
  return 0;
}
