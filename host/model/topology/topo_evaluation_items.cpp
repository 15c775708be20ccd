// Bar records of the face records of a polyhedral solid or surface, for the
// item numbering of its sub-volumes and the bars between them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovlxsystem_tables.h"
#include "kovtopology.h"
#include "kovtopology_hiddenlines.h"
#include "topo_internal.h"

bool kov::topo::sorbon_polyhedral(const int32_t* element, const int32_t* k, const int32_t* capacity, int32_t* count,
                                  int32_t* records, int32_t* status) {
  int32_t type = 0, subtype = 0;
  if (lectyp(element, &type, &subtype) != 0 || (type != 16 && type != 17 && type != 27)) return false;
  *status = 0;
  *count = 0;
  int32_t block = 0, address = 0, length = 0;
  if (!sofral_polyhedral(element, k, &block, &address, &length, status)) return false;
  if (*status != 0) return true;
  const double* record = kov::shw::record(address);
  const int32_t nb = kov::load<int16_t>(record, 4);
  std::vector<int32_t> sides(6 * static_cast<std::size_t>(nb > 0 ? nb : 0) + 6);
  if (nb > 0 && vshpla(record, sides.data(), status) != 0) return true;
  // Only the bars between two sub-volumes separate items; they go by their
  // pair key, the sentinel after them.
  std::vector<int32_t> kept;
  for (int32_t b = 0; b < nb; ++b) {
    const int32_t* r = &sides[6 * static_cast<std::size_t>(b)];
    if (r[1] != INT32_MAX) kept.insert(kept.end(), r, r + 6);
  }
  const int32_t n = static_cast<int32_t>(kept.size() / 6);
  if (6 * (n + 1) > *capacity) {
    kov::fail(status, kNoRoom, 3, "SORBON  ");
    return true;
  }
  if (n >= 2) {
    const int32_t six = 6, two = 2;
    int32_t scratch[6] = {};
    sori4(kept.data(), &six, &n, &two, scratch);
  }
  std::copy(kept.begin(), kept.end(), records);
  const int32_t sentinel[6] = {0, 1100000000, 0, 0, 0, 0};
  std::copy(sentinel, sentinel + 6, records + 6 * n);
  *count = n;
  return true;
}
