// The history path of an element: through its first parameter when it has
// parameters, else through the element that a parameterless path names.
#include <cstdint>

#include "history_tables.h"
#include "kovevaluation.h"

namespace {

using kov::hist::fail_at;

constexpr int32_t kThroughParameter = 17, kSet = 35, kOther = 1000;
constexpr char kName[] = "LECPTS ;";

}  // namespace

// Resolves the identifier, then branches on the parameter count. With parameters, kind is 17 and
// first the identifier of the first parameter; without any, first stays 0 and kind tells whether
// the element named by lecpthi is of type 35 or not, giving 35 or 1000.
KOV_API int32_t lecpts(const int32_t* id, int32_t* first, int32_t* kind, int32_t* path, int32_t* status) {
  *status = 0;
  *first = *kind = *path = 0;
  int32_t element = 0, st = 0;
  if (giucnz(id, &element, &st) != 0) return fail_at(status, st != 0 ? st : 27, 1, kName);
  int32_t parameters = 0;
  lecnpa(&element, &parameters);
  if (parameters > 0) {
    const int32_t one = 1;
    int32_t parameter = 0;
    lecpa2(&element, &one, &parameter);
    // kind is set last, so after a failure here or in lecptt it is still 0 although first may be
    // filled.
    if (giurec(&parameter, first, &st) != 0) return fail_at(status, st != 0 ? st : 27, 2, kName);
    if (lecptt(id, path, &st) != 0) return fail_at(status, st != 0 ? st : 27, 3, kName);
    *kind = kThroughParameter;
    return 0;
  }
  int32_t named = 0, named_element = 0;
  if (lecpthi(id, path, &named, &st) != 0) return fail_at(status, st != 0 ? st : 27, 4, kName);
  if (giucnz(&named, &named_element, &st) != 0) return fail_at(status, 27, 5, kName);
  int32_t type = 0, subtype = 0;
  lectyp(&named_element, &type, &subtype);
  *kind = type == kSet ? kSet : kOther;
  return 0;
}
