// Routines of the journal and of the geometry library that the repair of
// the seams between fillet bands calls: the outline of a band, the split
// of an edge record, the vertex points set from parameters along a curve,
// the reversal of a curve's parameters and the points at reversed
// parameters. All are host computations, answered from the script; every
// call is logged with its integer arguments (fillet_calls()).
#include <vector>

#include "kov/fail.h"
#include "kovtopology.h"
#include "topo_features_internal.h"
#include "toposcript.h"

using namespace kov::topo;

namespace {

void log_call(const char* name, std::vector<int32_t> words) { fillet_calls()[name].push_back(std::move(words)); }

}  // namespace

int32_t istrsk(const int32_t* code, void* base, const int32_t* band, const int32_t* journal, int32_t* outline,
               int32_t* start, int32_t* count, int32_t* t1, int32_t* t2, int32_t* t3, int32_t* t4, int32_t* status) {
  log_call("istrsk", {*code, *band, *journal});
  *start = *count = 0;
  *status = 0;
  Answer a;
  if (!next_answer("istrsk", &a)) return kov::fail(status, kNotServed, 1, "ISTRSK  ");
  // Integers: the start index, the count, then the outline's words into
  // the caller's table.
  if (a.integers.size() > 0) *start = a.integers[0];
  if (a.integers.size() > 1) *count = a.integers[1];
  for (std::size_t k = 2; k < a.integers.size(); ++k)
    if (!append(base, outline, a.integers[k], status)) return 1;
  // The library's own walk leaves a word in each of its four tables; they
  // are the caller's to free.
  for (int32_t* t : {t1, t2, t3, t4})
    if (!append(base, t, *band, status)) return 1;
  *status = a.status;
  return a.result;
}

int32_t istdea(const int32_t* edge, int32_t* made, int32_t* status) {
  log_call("istdea", {*edge});
  *made = 0;
  return scripted("istdea", "ISTDEA  ", status, {made});
}

int32_t istge2(const int32_t* edge, const double*, int32_t* status) {
  log_call("istge2", {*edge});
  return scripted("istge2", "ISTGE2  ", status, {});
}

int32_t parva(const int32_t* curve, const double*, int32_t* reversed, double* parameters, int32_t* status) {
  log_call("parva", {*curve});
  return scripted("parva", "PARVA   ", status, {reversed}, {{parameters, 2}});
}

int32_t isgwre(const int32_t* curve, const double*, int32_t* points, int32_t* status) {
  log_call("isgwre", {*curve});
  return scripted("isgwre", "ISGWRE  ", status, {points, points + 1});
}
