// The reduction of a sorted table of bar records (six integers each, the
// key in column 2) to one record a key, without the trailing sentinel.
#include <vector>

#include "kovevaluation.h"
#include "kovmaths_tables.h"

namespace {
constexpr int32_t kSentinel = 1100000000;
}

int32_t sornco(int32_t* records, int32_t* count, int32_t* distinct, int32_t* status) {
  *status = 0;
  *distinct = 0;
  if (*count < 1) return 0;
  // The reduction reads the records apart from where it writes them.
  const std::vector<int32_t> sorted(records, records + 6 * static_cast<std::ptrdiff_t>(*count));
  const int32_t length = 6, key = 2;
  int32_t kept = 0, st = 0;
  tassi4(sorted.data(), &length, count, &key, records, &kept, &st);
  if (st != 0) return 0;
  if (kept > 0 && records[6 * (kept - 1) + 1] == kSentinel) --kept;
  *distinct = kept;
  return 0;
}
