// Maintenance of model elements: erasure of an element with the sons that
// nothing else uses, the textual identifier of a new point path, and the
// reference lookup of import nodes.
#include <cstring>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kovcdbentity.h"
#include "kovlxgutil.h"
#include "kovmaths_core.h"
#include "kovsolidtree.h"
#include "records_layout.h"
#include "tablewords.h"

namespace {
using namespace kov::st;
}  // namespace

int32_t soeffc(const int32_t* element, int32_t* status) {
  *status = 0;
  auto fail = [&](int32_t step) {
    kov::solidtree::fail_named(status, 27, 27 + 1000 * step, "SOEFFC ;");
    return 0;
  };
  const int32_t cursor = 0;
  // Every son found loses its link, so the walk from the start ends when
  // none is left; the guard stops a son that cannot be unlinked.
  for (int32_t guard = 0; guard < 1 << 20; ++guard) {
    int32_t position = 0, flag = 0, son = 0;
    if (lecpsu(element, &cursor, &position, &flag, &son) != 0) break;
    if (suppar(element, &position) != 0) return fail(1);
    int32_t type = 0, subtype = 0;
    lectyp(&son, &type, &subtype);
    if (type == kFamily) type = subtype;
    int32_t st = 0;
    if (type == 13 || type == 6 || type == 7) {
      int32_t id = 0;
      if (giurec(&son, &id, &st) != 0 || soxeff(&id, &st) != 0) return fail(1);
      continue;
    }
    int32_t users = 0;
    lecnfi(&son, &users);
    if (users == 0 && mbueff(&son, &st) != 0) return fail(1);
  }
  int32_t st = 0;
  if (mbueff(element, &st) != 0) return fail(2);
  return 0;
}

int32_t sopaid(const int32_t* path_id, const char* prefix, int32_t* status, int32_t prefix_len) {
  constexpr const char* kName = "SOPAID ;";
  *status = 0;
  auto fail = [&](int32_t code, int32_t step) { return kov::solidtree::fail_named(status, code, code + 1000 * step, kName); };
  int32_t path = 0, st = 0;
  if (giucnz(path_id, &path, &st) != 0) return fail(27, 1);
  char name[72];
  int32_t length = 0;
  lecide(&path, &length, name, 72);
  if (length > 0) return 0;
  int32_t type = 0, subtype = 0;
  lectyp(&path, &type, &subtype);
  if (type != kPointPath) return fail(27, 2);
  int32_t kind = 0;
  if (lecptt(path_id, &kind, status) != 0) return fail(*status, 3);
  if (kind != -249 && kind != -6) return fail(27, 4);
  char text[16];
  int32_t count = 0;
  const int32_t zero = 0;
  patele(&zero, &type, &subtype, &count, text, 16);
  for (int32_t k = 0; k < 3 && k < prefix_len; ++k) text[1 + k] = prefix[k];
  const int32_t bits = 8 * count;
  ajoide(&path, &bits, text, status, 16);
  if (*status == 4) *status = 64;
  if (*status != 0) return fail(*status, 5);
  return 0;
}

int32_t sol245(const int32_t* node, int32_t* element, int32_t* mode, int32_t* pair, int32_t* date, int32_t* status) {
  *status = 0;
  *element = *mode = 0;
  pair[0] = pair[1] = 0;
  date[0] = date[1] = 0;
  const int32_t read = 2;
  soacln(&read, node, element, mode, pair, date, status);
  if (*status != 0) return kov::solidtree::fail_named(status, *status, *status + 10000, "SOL245 ;");
  return 0;
}

int32_t som245(const int32_t* node, const int32_t* element, const int32_t* mode, const int32_t* pair,
               const int32_t* date, int32_t* status) {
  *status = 0;
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  // The lookup is handed copies: an update reads them and writes nothing
  // back.
  int32_t e = *element, m = *mode, p[2] = {pair[0], pair[1]}, d[2] = {date[0], date[1]};
  const int32_t update = 3;
  soacln(&update, node, &e, &m, p, d, status);
  if (*status != 0) {
    const int32_t step = type == 35 ? 1 : 2;
    return kov::solidtree::fail_named(status, *status, *status + 10000 * step, "SOM245 ;");
  }
  return 0;
}
