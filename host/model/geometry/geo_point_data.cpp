// The numeric data of point elements and the attributes a test gives to
// elements.
#include <algorithm>
#include <map>
#include <utility>

#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry_pointdata.h"

namespace {

// Hands out the stored coordinates of a point element and keeps a process-wide table of numbers
// under (element, k) pairs. set_attribute replaces a pair's entry with at most its first three
// values, ctrdec looks the pair up, and reset_attributes empties the table, so an entry outlives
// the call that set it.
std::map<std::pair<int32_t, int32_t>, std::vector<double>>& attributes() {
  static std::map<std::pair<int32_t, int32_t>, std::vector<double>> kept;
  return kept;
}

}  // namespace

int32_t cstnum(const double* /*data*/, const int32_t* element, double* point, int32_t* count, int32_t* status) {
  *status = 0;
  *count = 0;
  int32_t two = 2, address = 0, length = 0;
  if (adres1(element, &two, &address, &length) != 0) {
    *status = 27;
    return 0;
  }
  if (length != 2 && length != 3) {
    *status = 186;
    return 0;
  }
  const double* p = kov::shw::record(address);
  std::copy(p, p + length, point);
  *count = length;
  return 0;
}

int32_t ctrdec(const int32_t* element, const int32_t* k, int32_t* found, double* value, int32_t* status) {
  *status = 0;
  const auto it = attributes().find({*element, *k});
  *found = it != attributes().end() ? 1 : 0;
  // Writes as many numbers as the entry holds, three at most, without reporting how many; for an
  // unknown pair value stays as the caller left it.
  if (*found != 0) std::copy(it->second.begin(), it->second.end(), value);
  return 0;
}

namespace kov::geo {

void set_attribute(int32_t element, int32_t k, const std::vector<double>& value) {
  std::vector<double> kept(value.begin(), value.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(value.size(), 3)));
  attributes()[{element, k}] = std::move(kept);
}

void reset_attributes() { attributes().clear(); }

}  // namespace kov::geo
