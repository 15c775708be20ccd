// Point-path dependencies: the solid and the node a point path passes
// through, and the check of a point path's record of its parameters.
#include <cstring>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "records_layout.h"
#include "tablewords.h"

namespace {
using namespace kov::st;

// Whether a path kind accepts a mode of sopasf.
bool accepts(int32_t kind, int32_t mode) {
  switch (kind) {
    case -255: return mode != 2 && mode != 5;
    case -5: return mode != 1;
    case -6: return mode == 4 || mode == 5;
    case -249: case -3: case -16: return mode == 4;
    default: return false;
  }
}
}  // namespace

int32_t sopasf(const int32_t* point_path, const int32_t* mode, int32_t* solid, int32_t* next, int32_t* status) {
  *status = 0;
  *solid = *next = 0;
  const char* name = "SOPASF ;";
  int32_t path = 0, refs = 0, kind = 0, st = 0;
  const int32_t one = 1;
  auto finish = [&](int32_t code, int32_t step) {
    if (path != 0) finpil(&path);
    if (refs != 0) finpil(&refs);
    if (code == 0) return 0;
    *solid = *next = 0;
    return kov::solidtree::fail_at(status, code, step, name);
  };
  if (solepa(point_path, &one, &path, &refs, &kind, &st) != 0 || st != 0) return finish(27, 1);
  if (!accepts(kind, *mode)) return finish(27, 5);
  int32_t length = 0, count = 0;
  infpil(&path, &length, &count);
  for (int32_t k = 1; k <= count; ++k) {
    int32_t id = 0, element = 0, type = 0, subtype = 0, access = 0;
    lecpil(&path, &k, &id);
    if (giucnv(&id, &element, &type, &subtype, &access, &st) != 0) return finish(st, 2);
    if (type != kPolySolid && type != kPolySurface) {
      if (*mode == -3) return finish(27, 5);
      continue;
    }
    *solid = element;
    if (kind == -249 || kind == -3 || kind == -16 || k == count) return finish(0, 0);
    const int32_t after = k + 1;
    int32_t following = 0;
    lecpil(&path, &after, &following);
    if (*mode == -3) {
      *next = following;
    } else if (giucnz(&following, next, &st) == 1) {
      return finish(st, 3);
    }
    return finish(0, 0);
  }
  return finish(27, 4);
}

int32_t sodure(const int32_t* point_path, int32_t* status) {
  *status = 0;
  const char* name = "SODURE;";
  int32_t element = 0, st = 0;
  if (giucnz(point_path, &element, &st) == 1) return kov::solidtree::fail_at(status, 27, 1, name);
  const int32_t kind = 190;
  int32_t address = 0, words = 0;
  if (adres1(&element, &kind, &address, &words) == 1) return kov::solidtree::fail_at(status, 202, 2, name);
  int32_t n = 0;
  lectp0(&element, &n);
  const double* record = record_at(address);
  int32_t counted = 0;
  for (int32_t w = 2; w <= words && kov::load<int16_t>(record, 8u * static_cast<unsigned>(w - 1)) == 1; ++w) ++counted;
  if (counted != n) *status = -27;
  return 0;
}
