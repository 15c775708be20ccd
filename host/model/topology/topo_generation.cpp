// Requests of the primitive generation: the update of a sweep node after
// its generation answers from the script; a curve made an edge on a
// surface.
#include "kov/fail.h"
#include "kovtopology.h"
#include "cdbtable.h"
#include "topo_internal.h"
#include "toporecords.h"
#include "toposcript.h"

using namespace kov::topo;

int32_t soswup(const int32_t*, int32_t* status) { return scripted_status("soswup", "SOSWUP  ", status); }

int32_t defare(const int32_t* curve, const int32_t* surface, int32_t* edge, int32_t* status) {
  *status = 0;
  *edge = 0;
  const int32_t type = type_of(*curve), stype = type_of(*surface);
  if ((type != 2 && type != 3) || (stype != 4 && stype != 5)) return kov::fail(status, 27, 27, "DEFARE  ");
  if (!kov::cdb::set_support(*curve, *surface) || !make_edge(*curve)) return kov::fail(status, 186, 186, "DEFARE  ");
  *edge = *curve;
  return 0;
}
