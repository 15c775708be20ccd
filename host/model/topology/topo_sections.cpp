// The checks of the sections of a sweep that the library computes: the
// position of a point against an area bounded by arcs and the check of a
// revolved profile, answered from the script.
#include "kov/fail.h"
#include "kovtopology_sections.h"
#include "topo_internal.h"
#include "toposcript.h"

using namespace kov::topo;

int32_t pptfap(const double*, const double*, const double*, const int32_t*, const int32_t*, int32_t* value,
               int32_t* status) {
  *status = 0;
  *value = 0;
  Answer a;
  if (!next_answer("pptfap", &a)) return kov::fail(status, kNotServed, 1, "PPTFAP  ");
  *status = a.status;
  if (a.status != 0 || a.result != 0) return 1;
  *value = a.integers.empty() ? 0 : a.integers[0];
  return 0;
}

int32_t prxvcr(const int32_t*, const int32_t*, const int32_t*, double*, int32_t*, int32_t* status) {
  *status = 0;
  Answer a;
  if (!next_answer("prxvcr", &a)) return kov::fail(status, kNotServed, 1, "PRXVCR  ");
  *status = a.status;
  return a.status != 0 || a.result != 0 ? 1 : 0;
}
