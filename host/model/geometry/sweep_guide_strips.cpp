// The patch and record services that the guide-curve driver calls on the
// strips it assembles: the border rework of a loaded patch (a host
// computation, answered from a script a test sets) and the final treatment
// of the result record.
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "geo_internal.h"
#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovgeometry_sweeps.h"

namespace cv = kov::curves;

namespace {

struct Script {
  std::deque<std::pair<int32_t, std::function<void()>>> catin;
  std::deque<int32_t> garvol;
  std::vector<kov::geo::BorderReworkCall> calls;
  int32_t garvol_calls = 0;
};
Script& script() {
  static Script s;
  return s;
}

}  // namespace

void kov::geo::script_catin(int32_t status, std::function<void()> rework) {
  script().catin.emplace_back(status, std::move(rework));
}
void kov::geo::script_garvol(int32_t status) { script().garvol.push_back(status); }
void kov::geo::script_border_rework(int32_t patches) {
  for (int32_t p = 0; p < patches; ++p) {
    script_catin(0);
    script_garvol(0);
  }
}
void kov::geo::clear_border_rework_script() { script() = Script{}; }
const std::vector<kov::geo::BorderReworkCall>& kov::geo::border_rework_calls() { return script().calls; }
int32_t kov::geo::garvol_call_count() { return script().garvol_calls; }

int32_t catin(const int8_t* borders, const double* tangents, int32_t* status) {
  kov::geo::BorderReworkCall c;
  for (int b = 0; b < 4; ++b) c.borders[b] = borders[b];
  c.tangents.assign(tangents, tangents + 4 * 63);
  c.nu = kov::word(utili4, cv::kPbNu);
  c.nv = kov::word(utili4, cv::kPbNv);
  if (c.nu >= 1 && c.nv >= 1 && c.nu <= cv::kMaxPatchCount && c.nv <= cv::kMaxPatchCount)
    for (int k = 0; k < 3; ++k)
      for (int32_t j = 1; j <= c.nv; ++j)
        for (int32_t i = 1; i <= c.nu; ++i) c.patch.push_back(utili4[cv::pb_word(k, i, j) - 1]);
  script().calls.push_back(std::move(c));
  if (script().catin.empty()) return kov::geo::refuse_not_served("CATIN   ", status);
  auto answer = std::move(script().catin.front());
  script().catin.pop_front();
  if (answer.second) answer.second();
  *status = answer.first;
  return *status != 0 ? 1 : 0;
}

int32_t garvol(int32_t* status) {
  ++script().garvol_calls;
  if (script().garvol.empty()) return kov::geo::refuse_not_served("GARVOL  ", status);
  *status = script().garvol.front();
  script().garvol.pop_front();
  return *status != 0 ? 1 : 0;
}

int32_t grisur(double* record, const int32_t*) { return volsur(record); }
