// A new, empty polyhedral block (type 254) for the block difference of the
// evaluation engine: its sub-volumes are added to it as its sons later.
#include "kov/fail.h"
#include "kovtopology.h"
#include "topo_internal.h"

using namespace kov::topo;

int32_t defbrp(const int32_t*, int32_t* block, int32_t* status) {
  *status = 0;
  *block = 0;
  const int32_t b = new_element(kVolume, 0, {}, kFaceLink);
  if (b == 0) return kov::fail(status, kNoRoom, 1, "DEFBRP  ");
  *block = b;
  return 0;
}
