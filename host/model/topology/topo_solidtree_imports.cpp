// Requests of the import node evaluation that this stand-in does not serve
// itself: the placed copy of a sub-volume and the tie of the imported faces
// to the result answer from the script.
#include "kov/fail.h"
#include "kovtopology.h"
#include "topo_internal.h"
#include "toporecords.h"
#include "toposcript.h"

using namespace kov::topo;

int32_t ytelfx(const int32_t* element, const double* placement, const int32_t* supports, const int32_t* spare,
               int32_t* answers, int32_t* status) {
  (void)element;
  (void)placement;
  (void)supports;
  (void)spare;
  answers[0] = answers[1] = answers[2] = 0;
  Answer a;
  *status = 0;
  if (!next_answer("ytelfx", &a)) return kov::fail(status, kNotServed, 1, "YTELFX  ");
  for (size_t k = 0; k < a.integers.size() && k < 3; ++k) answers[k] = a.integers[k];
  *status = a.status;
  return a.status != 0 ? 1 : 0;
}

int32_t soimij(const int32_t* result, const int32_t* records, const int32_t* count, int32_t* status) {
  (void)result;
  (void)records;
  (void)count;
  return scripted_status("soimij", "SOIMIJ  ", status);
}
