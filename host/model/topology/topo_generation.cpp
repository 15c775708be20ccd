// Requests of the primitive generation: the update of a sweep node after
// its generation; a curve made an edge on a surface.
#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovtopology.h"
#include "cdbtable.h"
#include "topo_internal.h"
#include "toporecords.h"

using namespace kov::topo;

// A sweep node after its generation: this library keeps nothing of a sweep
// of its own beyond the faces and volume the generation made, so bringing
// the node up to date asks only that it still be a sweep node (type 255,
// kind 24) with its data record.
int32_t soswup(const int32_t* node, int32_t* status) {
  *status = 0;
  const kov::cdb::Element* e = look_element(*node);
  if (e == nullptr || e->type != 255 || e->subtype != 24) return kov::fail(status, kNoElement, 1, "SOSWUP  ");
  int32_t address = 0, length = 0;
  const int32_t data_record = 14;
  if (adres1(node, &data_record, &address, &length) != 0) return kov::fail(status, kov::cdb::kNoRecord, 2, "SOSWUP  ");
  return 0;
}

int32_t defare(const int32_t* curve, const int32_t* surface, int32_t* edge, int32_t* status) {
  *status = 0;
  *edge = 0;
  const int32_t type = type_of(*curve), stype = type_of(*surface);
  if ((type != 2 && type != 3) || (stype != 4 && stype != 5)) return kov::fail(status, 27, 27, "DEFARE  ");
  if (!kov::cdb::set_support(*curve, *surface) || !make_edge(*curve)) return kov::fail(status, 186, 186, "DEFARE  ");
  *edge = *curve;
  return 0;
}
