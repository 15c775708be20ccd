// The patch and record services that the guide-curve driver calls on the
// strips it assembles: the border rework of a loaded patch (a host
// computation, answered from a script a test sets) and the final treatment
// of the result record.
#include <algorithm>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "geo_internal.h"
#include "kov/fail.h"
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
std::size_t kov::geo::queued_border_rework_answers() { return script().catin.size() + script().garvol.size(); }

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

namespace {

// Binomial coefficient C(n, k) as a real.
double choose(int n, int k) {
  double r = 1.0;
  for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
  return r;
}

// The Bernstein control points of power coefficients a[0], a[step], ...
// (n + 1 of them), in place.
void to_bernstein(double* a, int n, int step) {
  double b[cv::kMaxPatchCount];
  for (int k = 0; k <= n; ++k) {
    b[k] = 0.0;
    for (int i = 0; i <= k; ++i) b[k] += choose(k, i) / choose(n, i) * a[i * step];
  }
  for (int k = 0; k <= n; ++k) a[k * step] = b[k];
}

}  // namespace

int32_t garvol(int32_t* status) {
  ++script().garvol_calls;
  if (!script().garvol.empty()) {
    *status = script().garvol.front();
    script().garvol.pop_front();
    if (*status != 0) return 1;
  }
  // The box of the loaded patch: the hull of its Bernstein control points,
  // which holds the whole patch.
  *status = 0;
  const int32_t nu = kov::word(utili4, cv::kPbNu), nv = kov::word(utili4, cv::kPbNv);
  if (nu < 1 || nv < 1 || nu > cv::kMaxPatchCount || nv > cv::kMaxPatchCount) return kov::fail(status, 186, 1, "GARVOL  ");
  double low[3], high[3];
  for (int c = 0; c < 3; ++c) {
    std::vector<double> k(static_cast<std::size_t>(nu * nv));
    for (int32_t j = 1; j <= nv; ++j)
      for (int32_t i = 1; i <= nu; ++i) k[(i - 1) + nu * (j - 1)] = utili4[cv::pb_word(c, i, j) - 1];
    for (int32_t j = 0; j < nv; ++j) to_bernstein(&k[nu * j], nu - 1, 1);
    for (int32_t i = 0; i < nu; ++i) to_bernstein(&k[i], nv - 1, nu);
    low[c] = *std::min_element(k.begin(), k.end());
    high[c] = *std::max_element(k.begin(), k.end());
  }
  // A patch of 21 x 21 keeps its last z coefficient in the box's first
  // word and the box's x low in a word of its own.
  const bool full = nu == cv::kMaxPatchCount && nv == cv::kMaxPatchCount;
  for (int c = 0; c < 3; ++c) {
    if (c > 0 || !full) utili4[cv::kPbBox + 2 * c - 1] = low[c];
    utili4[cv::kPbBox + 2 * c] = high[c];
  }
  utili4[cv::kPbBoxXminFull - 1] = low[0];
  return 0;
}

int32_t grisur(double* record, const int32_t*) { return volsur(record); }
