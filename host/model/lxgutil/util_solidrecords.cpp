// Utilities the records of solid nodes and polyhedral solids call: the
// missing placement record and the collinearity of two vectors.
#include "kovlxgutil.h"
#include "path_stacks.h"

#include "history_flags.h"

#include <cmath>

#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"

namespace {
// The angular tolerance of the current set (word 10), 1e-9 when not set.
double angular_tolerance() {
  const double t = kov_comd_tolerance(10);
  return t > 0.0 ? t : 1e-9;
}
}  // namespace

int32_t csgecs(const int32_t* element, const int32_t* length, const int32_t* flag, int32_t* status) {
  *status = 0;
  int32_t type = 0, subtype = 0;
  if (lectyp(element, &type, &subtype) == 1) {
    *status = 27;
    return 1;
  }
  // History flags 10, 11, 13 and 14 are only recorded; 12 is recorded and
  // also makes the placement record.
  if (*length >= 10 && *length <= 14) kov::lxg::store_history_flag(*element, *length, *flag);
  if (*length != 12 && *length >= 10 && *length <= 14) return 0;
  const int32_t kind = 2;
  int32_t address = 0, words = 0;
  if (adres1(element, &kind, &address, &words) == 0) return 0;
  if (*length != 12) {
    *status = 186;
    return 1;
  }
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const int32_t no = 0;
  return ajodes(element, &kind, length, identity, &no, &address, status);
}

int32_t colln(const double* a, const double* b) {
  const double cx = a[1] * b[2] - a[2] * b[1], cy = a[2] * b[0] - a[0] * b[2], cz = a[0] * b[1] - a[1] * b[0];
  const double aa = a[0] * a[0] + a[1] * a[1] + a[2] * a[2], bb = b[0] * b[0] + b[1] * b[1] + b[2] * b[2];
  if (aa == 0.0 || bb == 0.0) return kov::kTrue;
  const double t = angular_tolerance();
  return (cx * cx + cy * cy + cz * cz) <= t * t * aa * bb ? kov::kTrue : kov::kFalse;
}

// A point path here is an element of type 36: its sons, in order, are the
// elements of its path stack; its record of kind 2, when it has one, holds
// its path kind as the first 4-byte integer and the reference stack after
// it (a path without that record is of kind -255 with an empty reference
// stack).
int32_t solepa(const int32_t* path, const int32_t* mode, int32_t* entries, int32_t* references, int32_t* kind,
               int32_t* status) {
  (void)mode;
  *status = 0;
  *entries = *references = 0;
  *kind = 0;
  int32_t element = 0, st = 0;
  if (giucnz(path, &element, &st) == 1) {
    *status = 27;
    return 1;
  }
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  if (type != 36) {
    *status = 186;
    return 1;
  }
  const int32_t four = 4;
  int32_t a = 0, b = 0;
  if (inipil(&four, &a) != 0 || inipil(&four, &b) != 0) {
    if (a != 0) finpil(&a);
    *status = 36;
    return 1;
  }
  int32_t count = 0, position = 0;
  lecnpa(&element, &count);
  for (int32_t k = 1; k <= count; ++k) {
    int32_t son = 0, id = 0;
    lecpa2(&element, &k, &son);
    if (giurec(&son, &id, &st) == 1 || empile(&a, &id, &position) != 0) {
      finpil(&a);
      finpil(&b);
      *status = st != 0 ? st : 36;
      return 1;
    }
  }
  int32_t path_kind = -255;
  const int32_t record_kind = 2;
  int32_t address = 0, words = 0;
  if (adres1(&element, &record_kind, &address, &words) == 0 && words >= 1) {
    const unsigned char* r = reinterpret_cast<const unsigned char*>(kov::shw::record(address));
    path_kind = kov::load<int32_t>(r, 0);
    // The path record, when the path has one, tells how many reference
    // words there are (record 2 is padded to whole units).
    int32_t end = 2 * words, mode = 0, references = 0;
    if (kov::lxg::read_path_record(element, &mode, &references) && references < end) end = references + 1;
    for (int32_t i = 1; i < end; ++i) {
      const int32_t v = kov::load<int32_t>(r, 4u * static_cast<unsigned>(i));
      if (empile(&b, &v, &position) != 0) {
        finpil(&a);
        finpil(&b);
        *status = 36;
        return 1;
      }
    }
  }
  *entries = a;
  *references = b;
  *kind = path_kind;
  return 0;
}
