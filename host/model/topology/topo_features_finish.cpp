// Routines of the journal that the end of the fillet computation calls:
// the extension of a band at its ends and the radius there are host
// computations of the fillet library, scripted.
#include <vector>

#include "kov/fail.h"
#include "kovtopology.h"
#include "topo_internal.h"
#include "topo_features_internal.h"
#include "toposcript.h"

using namespace kov::topo;

// Each entry of reals is a pointer with the number of doubles it takes. When no answer is queued,
// the outputs are left as they were, so a caller must look at the status or result before using
// them.
int32_t kov::topo::scripted(const char* name, const char* tag, int32_t* status, std::vector<int32_t*> ints,
                            std::vector<std::pair<double*, int>> reals) {
  *status = 0;
  Answer a;
  if (!next_answer(name, &a)) return kov::fail(status, kNotServed, 1, tag);
  std::size_t nr = 0;
  for (auto& r : reals) nr += static_cast<std::size_t>(r.second);
  if (!answer_fills(a, ints.size(), nr, tag, status)) return 1;
  for (std::size_t k = 0; k < ints.size(); ++k) *ints[k] = k < a.integers.size() ? a.integers[k] : 0;
  // One index runs on through all the real outputs: with a point of 3 followed by a radius of 1,
  // reals 0 to 2 fill the point and real 3 the radius.
  std::size_t k = 0;
  for (auto& r : reals)
    for (int i = 0; i < r.second; ++i) r.first[i] = k < a.reals.size() ? a.reals[k++] : 0.0;
  *status = a.status;
  return a.result;
}

// One log for the whole process, made at the first call. Entries pile up until a caller clears
// them through the reference.
kov::topo::FinishLog& kov::topo::finish_log() {
  static FinishLog log;
  return log;
}

// Logs the side, the count and at most three edges before asking for the answer, so a call is
// recorded even when none is queued. A count of 5 is logged as 5, followed by only three edges.
int32_t isfrad(const int32_t*, const int32_t* side, const int32_t*, const double*, const int32_t* count,
               const int32_t* edges, double* radius, int32_t* status) {
  std::vector<int32_t> call = {*side, *count};
  for (int32_t k = 0; k < *count && k < 3; ++k) call.push_back(edges[k]);
  finish_log().radii.push_back(call);
  return scripted("isfrad", "ISFRAD  ", status, {}, {{radius, 1}});
}

// Has no outputs besides the status and the result; the arguments are kept in the log as an
// extension.
int32_t istf20(const int32_t*, const int32_t* vertex, const double* point, const double* tangent,
               const double* near, const double* far, int32_t* status) {
  FinishLog::Extension x;
  x.vertex = *vertex;
  for (int i = 0; i < 3; ++i) x.point[i] = point[i], x.tangent[i] = tangent[i];
  x.near = *near, x.far = *far;
  finish_log().extensions.push_back(x);
  return scripted("istf20", "ISTF20  ", status, {});
}
