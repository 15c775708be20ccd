// Point paths that depend on an element, for the renewal of a solid's
// point paths: the paths (type 36) that hold the element among their sons.
#include "cdbtable.h"
#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"

int32_t recpth(const int32_t* id, int32_t* stack, int32_t* status) {
  *status = 0;
  *stack = 0;
  const int32_t element = kov::cdb::number_of(*id);
  const kov::cdb::Element* e = element != 0 ? kov::cdb::find(element) : nullptr;
  if (!e || !e->defined) return kov::fail(status, 27, 1, "RECPTH  ");
  const int32_t four = 4;
  for (const auto& [number, path] : kov::cdb::table()) {
    if (!path.defined || path.type != 36) continue;
    bool depends = false;
    for (const kov::cdb::Link& l : path.sons) depends = depends || l.son == element;
    if (!depends) continue;
    int32_t path_id = 0, st = 0, position = 0;
    if (giurec(&number, &path_id, &st) != 0) continue;
    if ((*stack == 0 && inipil(&four, stack) != 0) || empile(stack, &path_id, &position) != 0) {
      if (*stack != 0) finpil(stack);
      *stack = 0;
      return kov::fail(status, 36, 2, "RECPTH  ");
    }
  }
  return 0;
}
