// The preliminary surface of a support known by its characteristic values:
// how the host builds it is not this library's to know, so a test scripts
// the record it answers.
#include <algorithm>
#include <deque>

#include "geo_internal.h"
#include "kovgeometry_preliminary.h"

namespace {

std::deque<kov::geo::PreliminaryAnswer>& queue() {
  static std::deque<kov::geo::PreliminaryAnswer> q;
  return q;
}
std::vector<std::vector<double>>& calls() {
  static std::vector<std::vector<double>> c;
  return c;
}

}  // namespace

void kov::geo::script_preliminary(const PreliminaryAnswer& answer) { queue().push_back(answer); }
void kov::geo::clear_preliminary_script() {
  queue().clear();
  calls().clear();
}
const std::vector<std::vector<double>>& kov::geo::preliminary_calls() { return calls(); }
std::size_t kov::geo::queued_preliminary_answers() { return queue().size(); }

int32_t wopsfi(const double*, const int32_t*, const int32_t*, const double* values, double* out, int32_t* status,
               const int32_t* capacity) {
  *status = 0;
  calls().push_back({values[0], values[1]});
  if (queue().empty()) return kov::geo::refuse_not_served("WOPSFI  ", status);
  const kov::geo::PreliminaryAnswer a = queue().front();
  queue().pop_front();
  if (capacity != nullptr && static_cast<int32_t>(a.record.size()) > *capacity)
    return kov::fail(status, 36, 1, "WOPSFI  ");
  std::copy(a.record.begin(), a.record.end(), out);
  *status = a.status;
  return a.result;
}
