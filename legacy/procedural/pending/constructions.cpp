// Provisional forms of the geometric constructions (subsystem 9) that the
// solid node tree calls: the copy of a polyhedral or frontier element.
#include "kov/fail.h"
#include "kov/legacy.h"
#include "kovcdbentity.h"
#include "pending_trace.h"

namespace {

bool identity(const double* m) {
  const double one[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  for (int k = 0; k < 12; ++k)
    if (m[k] != one[k]) return false;
  return true;
}

}  // namespace

// A copy of a polyhedral solid or surface with each of its block elements
// (253, 254) copied with it, or of a frontier or block element. A move by
// another matrix than the identity is not built yet (3999). 27 for another
// element or a copy refused.
KOV_API int32_t sotdpx(const int32_t* element, const double* matrix, const int32_t* mode, const int32_t* move,
                       const int32_t* exact, int32_t* copy, int32_t* status) {
  (void)exact;
  *status = 0;
  *copy = 0;
  if (kov::is_true(*move) && !identity(matrix)) return kov::pending::refuse("SOTDPX  ", status);
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  const bool polyhedral = type == 16 || type == 17 || type == 18;
  if (!polyhedral && type != 253 && type != 254) return kov::fail_quietly(status, 27);
  int32_t made = 0;
  if (dupels(element, mode, &made, status) != 0) return 1;
  int32_t n = 0;
  if (polyhedral) lectp0(&made, &n);
  const int32_t zero = 0;
  for (int32_t k = 1; k <= n; ++k) {
    int32_t son = 0, t = 0, s = 0, block = 0;
    lecpa2(&made, &k, &son);
    lectyp(&son, &t, &s);
    if (t != 253 && t != 254) continue;
    if (dupels(&son, &zero, &block, status) != 0 || modpar(&made, &k, &block) != 0) {
      int32_t scratch = 0;
      mbueff(&made, &scratch);
      return kov::fail_quietly(status, 27);
    }
  }
  *copy = made;
  return 0;
}

// The history of a sweep's elements in the journal: not built yet (3999).
KOV_API int32_t ytswsui(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                        const int32_t*, const int32_t*, const int32_t*, const int32_t*, int32_t* status) {
  kov::pending::refuse("YTSWSUI ", status);
  return 0;
}

// The bounding curves of a chain of curves on drafted faces: not built yet
// (3999), no table made.
KOV_API int32_t ytspve(const int32_t*, const int32_t*, const int32_t*, int32_t*, int32_t*, int32_t*, int32_t*,
                       const int32_t*, const int32_t*, const int32_t*, const double*, int32_t* result, void*,
                       int32_t*, int32_t* status) {
  *result = 0;
  return kov::pending::refuse("YTSPVE  ", status);
}
