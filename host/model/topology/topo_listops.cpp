// The topology library's operations on a list of elements (the codes other
// than the draft's cut and join) and the declaration of elements made from
// list elements. Combining solids is a host computation: the operation
// answers from the script.
#include <algorithm>
#include <cstring>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "kovtopology.h"
#include "kovtopology_draft.h"
#include "topo_internal.h"
#include "toposcript.h"

namespace kov::topo {

int32_t list_operation(const int32_t* operands, const int32_t* count, const int32_t* code, void* base,
                       int32_t* result, int32_t* counts, int32_t* status) {
  *status = 0;
  std::vector<int32_t> logged = {*code, *count};
  logged.insert(logged.end(), operands, operands + std::max(*count, 0));
  draft_calls()["iss000 operands"].push_back(std::move(logged));
  Answer a;
  if (!next_answer("iss000", &a)) return kov::fail(status, kNotServed, 1, "ISS000  ");
  *status = a.status;
  if (a.status != 0 || a.result != 0) return 1;
  auto at = [&](std::size_t k) { return k < a.integers.size() ? a.integers[k] : 0; };
  for (int i = 0; i < 3; ++i) counts[i] = at(static_cast<std::size_t>(i));
  const int32_t made = std::max(counts[0], 0) + std::max(counts[1], 0) + std::max(counts[2], 0);
  if (made > 0) {
    const int32_t want = result[3] + made, extra = 16;
    int32_t st = 0;
    if (result[2] < want && sorall(base, result, &want, &extra, &st) != 0)
      return kov::fail(status, kNoRoom, 2, "ISS000  ");
    for (int32_t k = 0; k < made; ++k)
      kov::store<int32_t>(base, 4u * static_cast<std::size_t>(result[1] + result[3] + k),
                          at(3 + static_cast<std::size_t>(k)));
    result[3] = want;
  }
  return 0;
}

}  // namespace kov::topo

int32_t istecu(const int32_t* a, const int32_t* b, const int32_t* source, const int32_t* c, const int32_t* made,
               const int32_t* d, int32_t* status) {
  *status = 0;
  kov::topo::draft_calls()["istecu"].push_back({*a, *b, *source, *c, *made, *d});
  return 0;
}
