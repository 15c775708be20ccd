// What the tessellation asks of the topology library beyond the mesher's
// topology session: the faces of a surface copy and a skin of them. This
// library keeps no trimming of surfaces, so neither is served here.
#include "kov/fail.h"
#include "kovtopology.h"

int32_t crefas(const int32_t* /*copy*/, int32_t* count, int32_t* /*faces*/, int32_t* status) {
  *count = 0;
  return kov::fail(status, 3999, 3999, "CREFAS  ");
}

int32_t creski(const int32_t* /*count*/, const int32_t* /*faces*/, const int32_t* /*zeros*/, const int32_t* /*ones*/,
               int32_t* skin, int32_t* status) {
  *skin = 0;
  return kov::fail(status, 3999, 3999, "CRESKI  ");
}
