// The result list of the intersection routines and the release of the
// points of a result stack.
#include <vector>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovlxgutil_results.h"
#include "kovlxsystem.h"

namespace {
// Shared by the routines below and kept between calls; entries stay until giural empties the list.
std::vector<int32_t>& results() {
  static std::vector<int32_t> r;
  return r;
}
// The surface position of each result, when its lister gave one.
struct Position {
  // The zeros stand for a result that was given no position.
  int32_t first = 0, second = 0;
  double u = 0.0, v = 0.0;
};
std::vector<Position>& positions() {
  static std::vector<Position> p;
  return p;
}
}  // namespace

// Ranks count from 1, and the table grows only as far as the highest rank given: k = 3 on an empty
// table makes three entries, the first two left at zero.
void kov::lxg::set_result_position(int32_t k, int32_t first, double u, int32_t second, double v) {
  if (k < 1) return;
  if (positions().size() < static_cast<std::size_t>(k)) positions().resize(static_cast<std::size_t>(k));
  positions()[static_cast<std::size_t>(k - 1)] = {first, second, u, v};
}

int32_t giural(const int32_t*, const int32_t*, const int32_t*, int32_t* status) {
  *status = 0;
  // Both lists go together, since a position left behind would be answered for the next result of
  // the same rank.
  results().clear();
  positions().clear();
  return 0;
}

int32_t giursv(int32_t* count, const int32_t*, const int32_t*, const int32_t* record, int32_t* status) {
  *status = 0;
  // Only word 12 of the record is kept; the new size handed back is the rank that gucele, gucsur
  // and set_result_position take.
  results().push_back(record[12]);
  *count = static_cast<int32_t>(results().size());
  return 0;
}

int32_t gucele(const int32_t* k, int32_t* entity, int32_t* status) {
  *status = 0;
  *entity = 0;
  if (*k < 1 || *k > static_cast<int32_t>(results().size())) return kov::fail_quietly(status, 27);
  *entity = results()[static_cast<std::size_t>(*k - 1)];
  return 0;
}

int32_t gisras(const int32_t* context, const int32_t* stack, const int32_t*, int32_t* status) {
  *status = 0;
  int32_t length = 0, count = 0;
  if (gusinf(stack, &length, &count, status) != 0) return 1;
  for (int32_t k = 1; k <= count; ++k) {
    int32_t entity = 0, element = 0, st = 0;
    // An entry that cannot be read or resolved is passed over, so the remaining ones are still
    // handled.
    if (gusrea(stack, &k, &entity, &st) != 0) continue;
    if (giucnz(&entity, &element, &st) != 0 || element == 0) continue;
    gieras(context, &element, &st);
  }
  return 0;
}

int32_t gucsur(const int32_t* k, int32_t* first, double* u, int32_t* second, double* v, int32_t* status) {
  *status = 0;
  *first = *second = 0;
  *u = *v = 0.0;
  if (*k < 1 || *k > static_cast<int32_t>(results().size())) return kov::fail_quietly(status, 27);
  // The position table may be shorter than the result list, in which case a valid rank succeeds
  // with zeros.
  if (static_cast<std::size_t>(*k) <= positions().size()) {
    const Position& p = positions()[static_cast<std::size_t>(*k - 1)];
    *first = p.first, *second = p.second, *u = p.u, *v = p.v;
  }
  return 0;
}
