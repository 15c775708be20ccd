// The distance between two vertex records of the loaded topology, for the
// fillet's choice of positions, its corners and its seams.
#include <cstdint>

#include "kov/fail.h"
#include "kov/sharedwords.h"
#include "kovtopology.h"
#include "topo_features_internal.h"
#include "topo_internal.h"
#include "toposcript.h"

using namespace kov::topo;
namespace blk = kov::topo::block;

namespace {

bool is_vertex(int32_t v) { return v >= 1 && v <= table_count(blk::kVertex); }

// True when the two records lie in one ring of vertex records.
bool one_ring(int32_t v, int32_t w) {
  const int32_t n = table_count(blk::kVertex);
  int32_t u = v;
  for (int32_t steps = 0; steps <= n; ++steps) {
    if (u == w) return true;
    u = record_word(blk::kVertex, u, vertex_at::kRing);
    if (u == v || !is_vertex(u)) return false;
  }
  return false;
}

}  // namespace

int32_t istdso(const int32_t* v1, const int32_t* v2, int32_t* count, double* distance, int32_t* status) {
  fillet_calls()["istdso"].push_back({*v1, *v2});
  *status = 0;
  // A failure a test injects at this step.
  if (has_answer("istdso")) {
    Answer a;
    next_answer("istdso", &a);
    if (!answer_fills(a, 1, 1, "ISTDSO  ", status)) return 1;
    if (a.status == 0 && a.result == 0) *count = a.integers[0], *distance = a.reals[0];
    *status = a.status;
    return a.result;
  }
  if (!is_vertex(*v1) || !is_vertex(*v2)) return kov::fail(status, kNoElement, 1, "ISTDSO  ");
  // One vertex: the same record or one ring.
  if (one_ring(*v1, *v2)) {
    *count = 0, *distance = 0.0;
    return 0;
  }
  P3 a, b;
  if (!point_of(number_of_id(record_word(blk::kVertex, *v1, vertex_at::kPoint)), &a) ||
      !point_of(number_of_id(record_word(blk::kVertex, *v2, vertex_at::kPoint)), &b))
    return kov::fail(status, kRefused, 2, "ISTDSO  ");
  const double d = norm(sub(a, b));
  const double t1 = kov::shw::tolerance(1) > 0.0 ? kov::shw::tolerance(1) : 1e-7;
  *distance = d;
  *count = d <= t1 ? 1 : 2;
  return 0;
}
