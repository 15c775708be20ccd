// A node's new result taking the place of its old one: every link that
// names the old result as a son names the new one instead.
#include <algorithm>

#include "cdbtable.h"
#include "kov/fail.h"
#include "kovtopology.h"
#include "topo_internal.h"
#include "toposcript.h"

using namespace kov::topo;

int32_t sofrlx(const int32_t* old_result, const int32_t* new_result, int32_t* status) {
  *status = 0;
  // A failure a test injects at this step.
  if (has_answer("sofrlx")) return scripted_status("sofrlx", "SOFRLX  ", status);
  kov::cdb::Element* from = element(*old_result);
  kov::cdb::Element* to = element(*new_result);
  if (from == nullptr || to == nullptr) return kov::fail(status, kNoElement, 1, "SOFRLX  ");
  if (from == to) return 0;
  // A father of the new result under the old one would become its own son.
  for (int32_t f : from->fathers)
    if (f == *new_result) return kov::fail(status, kRefused, 2, "SOFRLX  ");
  const std::vector<int32_t> fathers = from->fathers;
  for (int32_t f : fathers) {
    kov::cdb::Element* father = element(f);
    if (father == nullptr) continue;
    for (kov::cdb::Link& link : father->sons)
      if (link.son == *old_result) {
        link.son = *new_result;
        auto at = std::find(from->fathers.begin(), from->fathers.end(), f);
        if (at != from->fathers.end()) from->fathers.erase(at);
        to->fathers.push_back(f);
      }
  }
  return 0;
}
