// The entry of the sweep-surface generator: context and workspace checks,
// the three analyses, the surface tolerance carried by the context stack,
// and the computation.
#include <cmath>

#include "kov/gmacer.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovsweepsurfaces.h"
#include "sweep_internal.h"

using namespace kov::sw;

int32_t gsscc2(const int32_t* context, const int32_t* profile, const int32_t* reference, int32_t* context_stack,
               const int32_t* mode, int32_t* result, int32_t* on_surface, int32_t* secondary, int32_t* status) {
  static int32_t kind, cls, empty, position;
  static int8_t flag;
  static double tolerance;
  giuope();
  cls = 0;
  kov::gm::set(kov::gm::kErrorWord, 0);
  kov::gm::set(kov::gm::kIntCount, 0);
  kov::gm::set(kov::gm::kRealCount, 0);
  kov::gm::set(kov::gm::kTextCount, 0);
  *status = *secondary = *result = *on_surface = 0;
  flag = kNo;
  const int32_t one = 1, two = 2, result_mode = 2;
  bool ok = false;
  do {
    if (giuchg(context, status) == 1) break;
    if (giuwst(&one, &two, &one, status) == 1) break;
    if (s2mal1(profile, reference, mode, status) == 1) break;
    if (s2masn(context, profile, reference, &kind, &cls, status) == 1) break;
    if (s2masnc(reference, status) == 1) break;
    if (s2msma(profile, reference, &kind, &cls, &flag, status) == 1) break;
    *on_surface = static_cast<int32_t>(flag);
    tolerance = 0.0;
    if (*context_stack != 0) {
      double value = 0.0;
      if (guspop(context_stack, &value, &empty, status) == 1) break;
      if (empty == 0) tolerance = value;
      // The surface tolerance is a length: one that is no number or below
      // 0 makes a request the generator does not take (4151, with the
      // value as real parameter), and goes back to the caller's stack as
      // it was.
      if (empty == 0 && !(std::isfinite(value) && value >= 0.0)) {
        int32_t st = 0;
        guspus(context_stack, &value, &position, &st);
        request_refused(kind, *reference);
        kov::gm::set(kov::gm::kRealCount, 1);
        kov::gm::set_real(1, value);
        *status = 4151;
        break;
      }
    }
    // The value taken from the caller's stack goes back to it only after a
    // computation that worked (below): a failed one does not give it back.
    if (s2hcal(context, &result_mode, profile, reference, &kind, &cls, &flag, &tolerance, result, status) == 1) break;
    *secondary = *status;
    *status = 0;
    if (*context_stack == 0) {
      const int32_t eight = 8;
      if (gusini(&eight, context_stack, status) == 1) break;
    }
    guspus(context_stack, &tolerance, &position, status);
    ok = *status == 0;
  } while (false);
  kov::gm::set_name("GSSCC2  ");
  if (ok) {
    giuclo("GSSCC2  ", 8);
    return 0;
  }
  if (*secondary == 0 && (*status == 1994 || *status == 1997)) *secondary = kov::gm::get(kov::gm::kErrorWord);
  const int32_t answer = giufin(status);
  giuclo("GSSCC2  ", 8);
  return answer & 1;
}
