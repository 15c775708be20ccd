// Routines of the journal that the corner resolution of the fillet calls:
// the vertex sequence along the boundary of a band (a host computation,
// scripted).
#include "kov/fail.h"
#include "kovtopology.h"
#include "topo_internal.h"
#include "toposcript.h"

using namespace kov::topo;

int32_t istseq(const int32_t* value, int32_t* edge, int32_t* vertex, int32_t* status) {
  fillet_calls()["istseq"].push_back({*value, *edge});
  *status = 0;
  Answer a;
  if (!next_answer("istseq", &a)) return kov::fail(status, kNotServed, 1, "ISTSEQ  ");
  if (a.integers.size() > 0) *edge = a.integers[0];
  *vertex = a.integers.size() > 1 ? a.integers[1] : 0;
  *status = a.status;
  return a.result;
}
