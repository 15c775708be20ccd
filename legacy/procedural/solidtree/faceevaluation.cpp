// Pieces of the face evaluation along a history path: the transformation
// composed along a path stack, and the solid that the second form of the
// evaluation works in.
#include <cstring>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_numeric.h"
#include "kovsolidtree.h"
#include "records_layout.h"
#include "tablewords.h"

namespace {

using namespace kov::st;

constexpr int32_t kTransformation = 28, kKindCopy = 20;

// The solid of the second form, remembered by sovou1 mode 2, and the two
// identifiers solulr converts (no routine sets them).
int32_t remembered_solid = 0;
int32_t stored_first = 0, stored_second = 0;

}  // namespace

int32_t solmpp(const int32_t* path, const int32_t* mode, int32_t* klass, int32_t* sign, double* matrix,
               int32_t* status) {
  *status = 0;
  *klass = 0;
  *sign = 1;
  std::memcpy(matrix, kIdentityPlacement, sizeof kIdentityPlacement);
  const char* name = "SOLMPP ;";
  int32_t length = 0, count = 0;
  if (infpil(path, &length, &count) != 0) {
    kov::solidtree::fail_at(status, 344, 1, name);
    return 0;
  }
  const int32_t last = *mode == 1 ? count - 1 : count;
  int32_t polyhedral = 0;
  for (int32_t k = 1; k <= last; ++k) {
    int32_t id = 0, element = 0, st = 0, type = 0, subtype = 0;
    if (lecpil(path, &k, &id) != 0) {
      kov::solidtree::fail_at(status, 344, 1, name);
      return 0;
    }
    if (giucnz(&id, &element, &st) == 1) {
      kov::solidtree::fail_at(status, 27, 2, name);
      return 0;
    }
    lectyp(&element, &type, &subtype);
    if (type == kTransformation || type == kSolidNode) {
      int32_t address = 0, words = 0;
      if (adres1(&element, &kPlacementRecord, &address, &words) == 0 && words >= kPlacementReals)
        fmat4(record_at(address), matrix, matrix);
      if (type == kSolidNode && subtype != kKindCopy) break;
      continue;
    }
    if (*mode == 2 && type == kPolySolid) break;
    if (*mode == 3 && subtype == kPolySolid && ++polyhedral == 2) break;
  }
  double scale = 1.0;
  int32_t f1 = 0, f2 = 0, f3 = 0, f4 = 0;
  tsttrf(matrix, &scale, &f1, &f2, &f3, &f4);
  if (kov::is_true(f4)) {
    *klass = 1;
  } else if (kov::is_true(f1) && !kov::is_true(f2)) {
    *klass = 4;
  } else if (kov::is_true(f2) && !kov::is_true(f1)) {
    *klass = 3;
  } else if (kov::is_true(f3)) {
    *klass = 2;
  }
  const int32_t three = 3;
  double det = 0.0;
  int32_t st = 0;
  ynmxmr(&three, matrix, &det, &st);
  *sign = det > 0.0 ? 1 : -1;
  return 0;
}

int32_t solulr(int32_t* first, int32_t* second, int32_t* status) {
  *status = 0;
  *first = *second = 0;
  if (stored_first != 0 && giucnz(&stored_first, first, status) == 1) {
    *first = 0;
    return kov::fail(status, *status, *status + 1000, "SOLULR ;"), 0;
  }
  if (stored_second != 0 && giucnz(&stored_second, second, status) == 1) {
    *second = 0;
    return kov::fail(status, *status, *status + 2000, "SOLULR ;"), 0;
  }
  return 0;
}

int32_t sovou1(const int32_t* mode, int32_t* element) {
  if (*mode == 2) {
    remembered_solid = *element;
    return 0;
  }
  if (*mode != 1) return 0;
  int32_t first = 0, second = 0, status = 0;
  solulr(&first, &second, &status);
  if (status != 0) {
    *element = remembered_solid;
  } else {
    *element = first != 0 ? first : (second != 0 ? second : remembered_solid);
  }
  return 0;
}
